"""Exact reference arithmetic for checking the generators by an independent route.

Reals are Fractions; every operation is rounded explicitly to the precision the program keeps:
L() to the 80-bit extended format (64-bit significand), D() to double, F() to single, each
round-half-even. The random generator follows its published definition.
"""
from fractions import Fraction
import math


def rnd(x, p):
    x = Fraction(x)
    if x == 0:
        return x
    s = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    scaled = a * Fraction(2) ** (p - 1 - e)  # in [2^(p-1), 2^p)
    n = math.floor(scaled)
    r = scaled - n
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return s * n * Fraction(2) ** (e - (p - 1))


def L(x):
    return rnd(x, 64)


def D(x):
    return rnd(x, 53)


def F(x):
    return rnd(x, 24)


def ext(v):
    """A double constant, widened exactly."""
    return Fraction(float(v))


def trunc16(v):
    """Truncate toward zero, keep the low 16 bits as a signed number."""
    t = math.trunc(v)
    t &= 0xFFFF
    return t - 65536 if t >= 32768 else t


def abs16(i):
    return i if i == -32768 else abs(i)


def dsin(v):
    return Fraction(math.sin(float(v)))


def dcos(v):
    return Fraction(math.cos(float(v)))


def dtan(v):
    return Fraction(math.tan(float(v)))


def dsqrt(v):
    return Fraction(math.sqrt(float(v)))


class Rng:
    def __init__(self, seed):
        self.state = seed & 0xFFFF

    def rand(self):
        self.state = (self.state * 22695477 + 1) % 2**32
        return (self.state >> 16) & 32767

    def random(self, n):
        return (self.rand() * n) // 32768  # the product is never negative


def fit(maxcol, maxrow, sx, lx, sy, ly, store):
    """Fit-to-window: each result rounded by `store`, offsets from the stored scales."""
    zx = store(L(L(maxcol * ext(0.95)) / L(lx - sx)))
    zy = store(L(L(maxrow * ext(0.8854)) / L(ly - sy)))
    dx = store(L(L(maxcol * ext(0.5)) - L(L(L(lx + sx) * zx) / 2)))
    dy = store(L(L(maxrow * ext(0.5)) - L(L(L(ly + sy) * zy) / 2)))
    return zx, zy, dx, dy


def pixel(x, y, zx, zy, dx, dy):
    return trunc16(L(L(x * zx) + dx)), trunc16(L(L(y * zy) + dy))


def hexl(v):
    """An exact C++ long double hex literal for a value with at most 64 significant bits."""
    v = Fraction(v)
    if v == 0:
        return "0.0L"
    s = "-" if v < 0 else ""
    a = abs(v)
    e = 0
    while a.denominator != 1:
        a *= 2
        e -= 1
    n = a.numerator
    while n % 2 == 0:
        n //= 2
        e += 1
    assert n.bit_length() <= 64
    return "%s0x%xp%dL" % (s, n, e)
