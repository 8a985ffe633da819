#!/usr/bin/env python3
"""The swirl, the leaf rosette and the leaf variant, computed independently with exact
rounding (ref.py): the seeds and pixels that their tests expect.

The parameter draws and the orbits are written out here again from the generators'
definitions, every operation rounded to the format that holds its result, so the pixels it
prints are those the definitions give. Long runs (whole passes, to see whether an orbit
escapes) use Python floats instead, and report how close the nearest escape test came to the
threshold, so that a decision that a rounding could turn is noticed.

Run from tests/reference: python3 chain_ref.py clocks | restarts | swirl2-escapes |
exact KIND CLOCK (KIND swirl2, leafs or leafs2). The whole-pass searches take minutes.
"""
import math
from fractions import Fraction

from ref import D, L, Rng, ext, fit, pixel
from ref import F as single

Rand = Rng
c = ext
F = Fraction


# --- parameter draws -------------------------------------------------------------------
# Each term is written as its definition has it; `q(R, m)` is rand()/di/m, each division rounded
# to extended precision; `s(n, R)` is n*rand()/di. Results are stored in single precision.

DI = F(32700)


def q(R, *divs):
    v = L(F(R) / DI)
    for m in divs:
        v = L(v / m)
    return v


def s(n, R):
    return L(L(n * F(R)) / DI)


def common(g, P):
    P['numits'] = g.random(32700) + 100000
    P['rr'] = g.random(6) + 9
    while True:
        P['r'] = g.random(6) + 9
        if P['r'] != P['rr']:
            break
    P['j'] = g.random(10) + 3
    for t in 'abcdef':
        P[t] = [F(0)] * 15


def base(g, P, rows):
    for m, row in ((1, rows[0]), (2, rows[1])):
        for t, form in zip('abcdef', row):
            P[t][m] = single(form(g.rand()))


def offsets(g, P, flip):
    k = 3
    while k <= P['j']:
        P['e'][k] = single(L(s(50, g.rand()) - 25))
        P['f'][k] = single(L(10 - s(20, g.rand())))
        P['e'][k + 1] = single(L(s(25, g.rand()) - 25))
        P['f'][k + 1] = single(L(15 - s(30, g.rand())))
        if flip(g, k):
            for t in 'ef':
                P[t][k] = -P[t][k]
                P[t][k + 1] = -P[t][k + 1]
        k += 2


def linear(g, P, k, div):
    P['a'][k] = single(L(c(0.99) - q(g.rand(), 2)))
    P['b'][k] = single(L(c(0.99) - q(g.rand(), *div)))
    P['c'][k] = single(L(q(g.rand(), *div) - c(0.99)))
    P['d'][k] = single(L(c(0.99) - q(g.rand(), 3)))


def swirl2_params(g):
    P = {}
    common(g, P)
    base(g, P, [
        [lambda R: L(c(0.5) - q(R, 2)), lambda R: L(q(R, 3) + c(0.5)),
         lambda R: L(c(-0.5) - q(R, 3)), lambda R: L(c(0.5) - q(R, 2)),
         lambda R: L(s(20, R) + 10), lambda R: L(10 - s(15, R))],
        [lambda R: L(q(R, 5) + c(0.5)), lambda R: L(q(R, 3) + c(0.5)),
         lambda R: L(q(R, 3) - c(0.5)), lambda R: L(c(0.3) - q(R, 3)),
         lambda R: L(12 - s(25, R)), lambda R: L(15 - s(30, R))]])
    for k in range(3, P['j'] + 1):
        linear(g, P, k, (k,))
    offsets(g, P, lambda g, k: k > P['j'] // 2 and g.random(2) == 0)
    return P


def leafs_params(g):
    P = {}
    common(g, P)
    base(g, P, [
        [lambda R: L(c(-0.7) - q(R, 4)), lambda R: L(c(0.25) - q(R, 5)),
         lambda R: L(c(-0.25) - q(R, 5)), lambda R: L(q(R, 4) + c(0.7)),
         lambda R: L(140 - s(20, R)), lambda R: L(25 - s(15, R))],
        [lambda R: L(c(0.5) - q(R, 5)), lambda R: L(q(R, 5) + c(0.2)),
         lambda R: L(c(-0.05) - q(R, 20)), lambda R: L(c(0.8) - q(R, 4)),
         lambda R: L(s(3, R) - 5), lambda R: L(75 - s(20, R))]])
    for k in range(3, P['j'] + 1):
        linear(g, P, k, (k,))
    offsets(g, P, lambda g, k: F(k) > F(P['j'], 2) and g.random(2) == 1)
    return P


def leafs2_params(g):
    P = {}
    common(g, P)
    base(g, P, [
        [lambda R: L(q(R, 4) - c(0.7)), lambda R: L(c(0.5) - q(R, 5)),
         lambda R: L(q(R) - c(0.7)), lambda R: L(c(0.7) - q(R, 4)),
         lambda R: L(14 - s(7, R)), lambda R: L(5 - s(10, R))],
        [lambda R: L(c(0.5) - q(R, 5)), lambda R: L(q(R, 3) + c(0.2)),
         lambda R: L(c(-0.5) - q(R)), lambda R: L(c(0.8) - q(R)),
         lambda R: L(s(3, R) - 5), lambda R: L(5 - s(10, R))]])
    for k in range(3, P['j'] + 1):
        linear(g, P, k, (k, 12))
        if F(k) > F(P['j'], 2) and g.random(2) == 1:
            P['c'][k] = -P['c'][k]
            P['d'][k] = -P['d'][k]
    offsets(g, P, lambda g, k: False)
    return P


# --- orbits ------------------------------------------------------------------------------
# kind: 'swirl2' (double orbit, poll right after the step, base point and chain in the
# bounds, reset to the base point in iteration 1, escape ends the pass), 'leafs' (extended
# orbit, first escape test before the poll, restart on escape), 'leafs2' (double orbit,
# escape test before the orbit takes the point, bounds from the first base point and the
# chain points).

STORE = {'swirl2': D, 'leafs': L, 'leafs2': D}
PARAMS = {'swirl2': swirl2_params, 'leafs': leafs_params, 'leafs2': leafs2_params}
VIEW = {'swirl2': (F(2), F(3, 2)), 'leafs': (c(0.5), c(0.4)), 'leafs2': (c(0.5), c(0.4))}


def colour(k):
    ko = 17 - k
    if ko == 8:
        ko = 14
    if ko == 7:
        ko = 11
    if ko == 6:
        ko = 10
    return ko


class Exact:
    """One generator's state, in exact arithmetic."""

    def __init__(self, kind, g, w=640, h=480):
        self.kind, self.g, self.w, self.h = kind, g, w, h
        self.T = STORE[kind]
        self.maxcol, self.maxrow = w - 1, h - 1
        self.new_params()

    def new_params(self):
        self.P = PARAMS[self.kind](self.g)
        zx, zy = VIEW[self.kind]
        self.zx, self.zy, self.dx, self.dy = zx, zy, F(230), F(180)
        self.sx, self.sy, self.lx, self.ly = F(230), F(180), F(230), F(180)

    def map(self, k, x, y):
        P = self.P
        nx = self.T(L(L(L(P['a'][k] * x) + L(P['b'][k] * y)) + P['e'][k]))
        ny = self.T(L(L(L(P['c'][k] * x) + L(P['d'][k] * y)) + P['f'][k]))
        return nx, ny

    def widen(self, x, y):
        if x < self.sx:
            self.sx = single(x)
        if x > self.lx:
            self.lx = self.T(x)
        if y < self.sy:
            self.sy = single(y)
        if y > self.ly:
            self.ly = self.T(y)

    def set_bounds(self, x, y):
        self.sx, self.lx, self.sy, self.ly = single(x), self.T(x), single(y), self.T(y)

    def pixel(self, x, y, ko, out):
        col, row = pixel(x, y, self.zx, self.zy, self.dx, self.dy)
        if 0 <= col < self.w and 0 <= row < self.h:
            out.append((col, row, ko & 15))

    @staticmethod
    def escaped(x, y):
        return math.sqrt(float(D(L(L(x * x) + L(y * y))))) > 800

    def fit(self):
        self.zx, self.zy, self.dx, self.dy = fit(self.maxcol, self.maxrow, self.sx, self.lx,
                                                 self.sy, self.ly, self.T)

    def run(self, iterations, key_at_poll):
        """Runs a pass for at most `iterations` iterations; a key waits at poll number
        `key_at_poll` (1-based, None for none). Returns ('key'|'restart'|'stopped'|'budget',
        q, pixels plotted, polls)."""
        P, kind = self.P, self.kind
        x = y = F(0)
        out, polls = [], 0
        for qq in range(1, min(P['numits'], iterations + 1)):
            k = self.g.random(2) + 1
            nx, ny = self.map(k, x, y)
            if kind == 'leafs2' and self.escaped(nx, ny):
                return 'restart', qq, out, polls
            x, y = nx, ny
            if kind == 'leafs' and self.escaped(nx, ny):
                return 'restart', qq, out, polls
            polls += 1
            if key_at_poll is not None and polls >= key_at_poll:
                return 'key', qq, out, polls
            if kind == 'leafs2':
                if qq == 1:
                    self.set_bounds(x, y)
            else:
                self.widen(nx, ny)
            if qq > 10:
                self.pixel(nx, ny, P['r'] if k == 1 else P['rr'], out)
            for kk in range(3, P['j'] + 1):
                nx, ny = self.map(kk, nx, ny)
                if qq > 10:
                    self.pixel(nx, ny, colour(kk), out)
                if kind != 'leafs2' and qq == 1:
                    self.set_bounds(x, y)
                self.widen(nx, ny)
            if self.escaped(nx, ny):
                return ('stopped' if kind == 'swirl2' else 'restart'), qq, out, polls
        return 'budget', None, out, polls


def fast_pass(kind, P, g, limit=None):
    """A whole pass in floats, no key: ('escape', q, polls, margin) or ('budget', ...).
    margin: the smallest |sqrt(x²+y²) - 800| met by an escape test."""
    a, b, cc, d, e, f = ([float(v) for v in P[t]] for t in 'abcdef')
    j = P['j']
    x = y = 0.0
    polls = 0
    margin = float('inf')

    def esc(x, y):
        nonlocal margin
        r = math.sqrt(x * x + y * y)
        margin = min(margin, abs(r - 800))
        return r > 800

    for qq in range(1, P['numits'] if limit is None else min(P['numits'], limit)):
        k = g.random(2) + 1
        nx = a[k] * x + b[k] * y + e[k]
        ny = cc[k] * x + d[k] * y + f[k]
        if kind == 'leafs2' and esc(nx, ny):
            return 'escape', qq, polls, margin
        x, y = nx, ny
        if kind == 'leafs' and esc(nx, ny):
            return 'escape', qq, polls, margin
        polls += 1
        for kk in range(3, j + 1):
            nx, ny = a[kk] * nx + b[kk] * ny + e[kk], cc[kk] * nx + d[kk] * ny + f[kk]
        if esc(nx, ny):
            return 'escape', qq, polls, margin
    return 'budget', None, polls, margin


def which(seed):
    return Rand(seed).random(12) + 1


def first_sets(kind, seed, most=4, limit=None):
    """The sets a call draws until one runs its whole pass (or `most` sets)."""
    g = Rand(seed)
    sets = []
    for _ in range(most):
        P = PARAMS[kind](g)
        end = fast_pass(kind, P, g, limit)
        sets.append((P['numits'], P['j'], end))
        if end[0] != 'escape' or kind == 'swirl2':
            break
    return sets


def pixels(out):
    return ', '.join('{%d, %d, %d}' % p for p in out)


def exact_checks(kind, seed):
    """What the screen tests of one generator expect for one clock."""
    print('--', kind, 'clock', seed)
    # "<after 11>x": iteration 11 plots, iteration 12's poll stops the pass.
    ex = Exact(kind, Rand(seed))
    end = ex.run(12, 12)
    print('  j', ex.P['j'], 'warm-up end', end[:2], 'iteration 11:', pixels(end[2]))
    # "<after F>p<after R>x": the fit to the bounds of iterations 1 to F, then iterations
    # 11 to R of the redraw.
    for first, last in ((1, 30), (40, 20)):
        ex = Exact(kind, Rand(seed))
        end1 = ex.run(first + 1, first + 1)
        bounds = (ex.sx, ex.lx, ex.sy, ex.ly)
        ex.fit()
        end2 = ex.run(last + 1, last + 1)
        print('  bounds after iteration %d:' % first, [float(v) for v in bounds], end1[:2])
        print('  fitted iterations 11 to %d:' % last, end2[:2], len(end2[2]), 'points:',
              pixels(end2[2]))
    # "<after 0>p": one poll, the zero-width fit, then a whole redraw (no key).
    g = Rand(seed)
    P = PARAMS[kind](g)
    g.random(2)
    redraw = fast_pass(kind, P, g)
    print('  after a key at the first poll, the redraw:', redraw, 'kbhits', 1 + redraw[2])
    # "1p": a whole pass, then a whole redraw.
    g = Rand(seed)
    P = PARAMS[kind](g)
    first = fast_pass(kind, P, g)
    second = fast_pass(kind, P, g)
    print('  whole pass then redraw:', first, second)


def clocks():
    """Clocks whose first mixed-show draw is each generator, with what their first sets do."""
    names = {1: 'leafs', 5: 'swirl2', 10: 'leafs2'}
    for w, kind in names.items():
        seeds = [s for s in range(1, 4000) if which(s) == w][:12]
        for s in seeds:
            g = Rand(s)
            print(kind, 'clock', s, 'j', PARAMS[kind](g)['j'], first_sets(kind, s))


def restarts():
    """Seeds whose first set escapes while the second runs its whole budget."""
    for kind in ('leafs', 'leafs2'):
        found = 0
        for s in range(1, 400):
            sets = first_sets(kind, s, most=2)
            if len(sets) == 2 and sets[1][2][0] == 'budget':
                print(kind, 'seed', s, sets, 'kbhits', sets[0][2][2] + sets[1][2][2])
                found += 1
                if found == 3:
                    break


def swirl2_escapes():
    """Seeds whose swirl2 pass escapes after the warm-up."""
    found = 0
    for s in range(1, 4000):
        end = first_sets('swirl2', s, limit=2000)[0][2]
        if end[0] == 'escape' and 20 < end[1]:
            print('swirl2 seed', s, 'escape at', end[1], 'kbhits', end[2], 'margin', end[3])
            found += 1
            if found == 3:
                break


def main():
    import sys
    what = sys.argv[1] if len(sys.argv) > 1 else 'exact'
    if what == 'clocks':
        clocks()
    elif what == 'restarts':
        restarts()
    elif what == 'swirl2-escapes':
        swirl2_escapes()
    else:  # exact KIND SEED
        exact_checks(sys.argv[2], int(sys.argv[3]))


if __name__ == '__main__':
    main()
