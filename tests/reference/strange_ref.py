"""Strange-attractor generator, computed independently with exact rounding (ref.py).

params() draws one parameter set; run() plays a whole call of the routine against a key
script and returns the screen's visible points, the key it returned and the kbhit count.
"""
import math
from ref import *

DI = Fraction(32700)
BIG = 800


def mul(a, b):
    return L(a * b)


def div(a, b):
    return L(a / b)


def add(a, b):
    return L(a + b)


def sub(a, b):
    return L(a - b)


def params(r):
    p = {}
    p['rr'] = r.random(6) + 9
    while True:
        p['r'] = r.random(6) + 9
        if p['r'] != p['rr']:
            break
    j = p['j'] = r.random(20) + 3
    sam = p['sam'] = r.random(2) + 1
    a, b, c, d, e, f = ([Fraction(0)] * 23 for _ in range(6))

    def R():
        return Fraction(r.rand())

    def frac(k):  # k * R / di, the product first
        return div(mul(Fraction(k), R()), DI)

    if sam == 2:
        a[1] = F(add(frac(ext(0.9)), ext(0.09)))
        b[1] = F(sub(-ext(0.99), frac(ext(1.9))))
        c[1] = F(sub(-ext(0.09), frac(ext(1.9))))
        d[1] = F(sub(ext(0.59), frac(ext(1.9))))
        e[1] = F(sub(5, frac(10)))
        f[1] = F(sub(5, frac(15)))
        a[2] = F(add(frac(ext(0.9)), ext(0.09)))
        b[2] = F(sub(frac(ext(1.9)), ext(0.99)))
        c[2] = F(sub(-ext(0.09), frac(ext(0.9))))
        d[2] = F(sub(frac(ext(1.9)), ext(0.99)))
        e[2] = F(sub(15, frac(10)))
        f[2] = F(sub(5, frac(10)))
    else:
        a[1] = F(sub(frac(ext(1.5)), ext(0.8)))
        b[1] = F(sub(ext(0.05), div(div(R(), DI), 10)))
        c[1] = F(sub(ext(0.8), frac(ext(1.5))))
        d[1] = F(sub(ext(0.07), div(div(R(), DI), 5)))
        e[1] = F(sub(2, frac(4)))
        f[1] = F(sub(2, frac(4)))
        a[2] = F(sub(ext(0.8), frac(ext(1.5))))
        b[2] = F(sub(ext(0.08), div(div(R(), DI), 5)))
        c[2] = F(sub(frac(ext(1.5)), ext(0.8)))
        d[2] = F(sub(ext(0.08), div(div(R(), DI), 5)))
        e[2] = F(sub(frac(3), 5))
        f[2] = F(sub(2, frac(4)))
    n = 3 if sam == 2 else 2
    for k in range(3, j + 1):
        a[k] = F(sub(ext(0.99), div(div(R(), DI), n)))
        b[k] = F(sub(ext(0.99), div(div(R(), DI), n)))
        c[k] = F(sub(div(div(R(), DI), n), ext(0.99)))
        d[k] = F(sub(ext(0.99), div(div(R(), DI), n)))
    if sam == 2:
        p['zee'] = r.random(2)
        flip = p['zee'] == 1
    else:
        p['zip'] = r.random(2)
        flip = p['zip'] == 0
    for k in range(3, j + 1, 2):
        if sam == 2:
            e[k] = F(sub(5, frac(10)))
            f[k] = F(sub(5, frac(10)))
            e[k + 1] = F(sub(frac(10), 5))
            f[k + 1] = F(sub(5, frac(10)))
        else:
            e[k] = F(sub(frac(50), 25))
            f[k] = F(sub(10, frac(20)))
            e[k + 1] = F(sub(frac(25), 25))
            f[k + 1] = F(sub(15, frac(30)))
        if flip and k > Fraction(j, 2):
            e[k + 1] = -e[k + 1]
            f[k + 1] = -f[k + 1]
    p.update(a=a, b=b, c=c, d=d, e=e, f=f)
    return p


def chain_colour(k):
    ko = 23 - k
    if ko == 4:
        ko = 9
    if ko == 8:
        ko = 14
    if ko == 6:
        ko = 10
    if ko == 7:
        ko = 11
    return ko


def escaped(x, y):
    return math.sqrt(float(D(add(mul(x, x), mul(y, y))))) > BIG


def run(seed, keys, width=640, height=480, max_polls=None):
    """keys: list of (after, code); a code read in the key wait ends or fits as the routine
    does. Returns (visible points {(col, row): colour}, returned code or None, polls, log)."""
    maxcol, maxrow = width - 1, height - 1
    r = Rng(seed)
    state = dict(ki=0, seen=0, polls=0)
    log = []

    def kbhit():
        state['polls'] += 1
        if state['ki'] >= len(keys):
            return False
        state['seen'] += 1
        return state['seen'] > keys[state['ki']][0]

    def getch():
        if state['ki'] >= len(keys):
            return None
        code = keys[state['ki']][1]
        state['ki'] += 1
        state['seen'] = 0
        return code

    while True:
        zx, zy, dx, dy = ext(1.6), ext(1.2), Fraction(230), Fraction(180)
        p = params(r)
        log.append(('params', p['j'], p['sam'], p['r'], p['rr']))
        b = dict(sx=Fraction(230), sy=Fraction(180), lx=Fraction(230), ly=Fraction(180))
        while True:
            screen = {}
            end = one_pass(p, r, kbhit, b, (zx, zy, dx, dy), screen, maxcol, maxrow, log)
            if end == 'restart':
                break
            code = getch()
            if code is None:
                return visible(screen), None, state['polls'], log
            if code != ord('p'):
                return visible(screen), code, state['polls'], log
            zx, zy, dx, dy = fit(maxcol, maxrow, b['sx'], b['lx'], b['sy'], b['ly'], L)
            log.append(('fit', b['sx'], b['lx'], b['sy'], b['ly']))


def visible(screen):
    return {k: v for k, v in screen.items() if v != 0}


def one_pass(p, r, kbhit, bnd, tr, screen, maxcol, maxrow, log):
    a, b, c, d, e, f = (p[n] for n in 'abcdef')
    x = y = Fraction(0)

    def plot(px, py, ko):
        col, row = pixel(px, py, *tr)
        if 0 <= col <= maxcol and 0 <= row <= maxrow:
            screen[(col, row)] = ko & 15

    for q in range(1, 65530):
        k = r.random(2) + 1
        x = add(add(mul(dcos(a[k]), x), mul(dsin(b[k]), y)), e[k])
        y = add(add(div(mul(dcos(c[k]), x), p['sam']), mul(dsin(d[k]), y)), f[k])
        nx, ny = x, y
        if kbhit():
            log.append(('key', q))
            return 'key'
        if nx < bnd['sx']:
            bnd['sx'] = nx
        if nx >= bnd['lx']:
            bnd['lx'] = nx
        if ny < bnd['sy']:
            bnd['sy'] = ny
        if ny >= bnd['ly']:
            bnd['ly'] = ny
        if q > 10:
            plot(nx, ny, p['r'] if k == 1 else p['rr'])
        if escaped(nx, ny):
            log.append(('escape', q, 0))
            return 'restart'
        for m in range(3, p['j'] + 1):
            nx, ny = (add(add(mul(a[m], nx), mul(b[m], ny)), e[m]),
                      add(add(mul(c[m], nx), mul(d[m], ny)), f[m]))
            if q > 10:
                plot(nx, ny, chain_colour(m))
            if q == 1:
                bnd['sx'] = bnd['lx'] = x
                bnd['sy'] = bnd['ly'] = y
            for s, l, v in (('sx', 'lx', nx), ('sy', 'ly', ny)):
                if v < bnd[s]:
                    bnd[s] = v
                if v > bnd[l]:
                    bnd[l] = v
            if escaped(nx, ny):
                log.append(('escape', q, m))
                return 'restart'
    return 'budget'
