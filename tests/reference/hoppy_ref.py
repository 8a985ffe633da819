"""Hopalong orbit, computed independently with exact rounding (see ref.py)."""
import sys
from ref import *


def params(seed):
    r = Rng(seed)
    numits = r.random(32700) + 32700
    j = r.random(4)
    if j == 3:
        a = r.random(50) + 1
        b = r.random(2) + 1
        c = r.random(50) + 1
    else:
        a = r.random(75) + 1
        b = r.random(75) + 1
        if r.random(2) == 0:
            b = r.random(2) + 1
        c = r.random(75) + 1
    return dict(numits=numits, j=j, a=a, b=b, c=c)


def sgn(v):
    # v is a float (Fraction of a single); the bound is the double 0.0001
    if v < 0:
        v = Fraction(-1)
    if v >= 0 and v < ext(0.0001):
        v = Fraction(0)
    if v > 0:
        v = Fraction(1)
    return v


def step(j, a, b, c, x, y):
    """One map step; returns the new (x, y) as singles (None stands for NaN)."""
    z = F(abs16(trunc16(L(L(b * x) - c))))
    s = sgn(x)
    if j == 0:
        xn = F(L(y - L(s * dcos(z))))
    elif j == 1:
        if z < 0:
            return None, F(L(a - x))
        xn = F(L(y - L(s * dsqrt(z))))
    elif j == 2:
        xn = F(L(y - L(s * L(dsin(z) + dcos(z)))))
    else:
        t = abs16(trunc16(dtan(z)))
        if t < 10:
            xn = F(L(y - L(s * L(dsin(z) + dtan(z)))))
        else:
            xn = F(L(y - L(s * dsin(L(2 - z)))))
    yn = F(L(a - x))
    return xn, yn


def orbit(p, n):
    x = y = Fraction(0)
    pts = []
    for q in range(1, n + 1):
        x, y = step(p['j'], p['a'], p['b'], p['c'], x, y)
        pts.append((x, y))
    return pts


def transform(maxcol, maxrow):
    return F(1), F(ext(0.8)), F(L(maxcol * ext(0.44))), F(L(maxrow * ext(0.415)))
