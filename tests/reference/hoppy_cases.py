"""Numbers pasted into tests/hoppy_test.cpp."""
from hoppy_ref import *

zx, zy, dx, dy = transform(639, 479)


def paint(pts, zx, zy, dx, dy, first_q=1):
    screen = {}
    for q, (x, y) in enumerate(pts, first_q):
        if x is None or y is None:
            continue
        screen[pixel(x, y, zx, zy, dx, dy)] = colour(q)
    return screen


def colour(q):
    ko = q // 2000 + 9
    return 14 if ko == 16 else ko


def summary(screen, c):
    s = [p for p, v in screen.items() if v == c]
    return len(s), sum(r * 640 + col for col, r in s)


for T in [270, 80, 42, 175]:
    p = params(T)
    pts = orbit(p, 3000)
    print(T, p)
    for N in (1, 2, 3, 8, 41, 300, 3000):
        scr = paint(pts[:N], zx, zy, dx, dy)
        inside = all(2 <= c <= 637 and 2 <= r <= 455 for c, r in scr)
        print('  N', N, 'c9', summary(scr, 9), 'c10', summary(scr, 10), 'inside', inside)
    # fitted redraw of the first six points
    six = pts[:6]
    sx = min(x for x, y in six); lx = max(x for x, y in six)
    sy = min(y for x, y in six); ly = max(y for x, y in six)
    f = fit(639, 479, sx, lx, sy, ly, F)
    scr = paint(six, *f)
    print('  six', [(float(x), float(y)) for x, y in six])
    print('  fitted six', sorted(scr))
