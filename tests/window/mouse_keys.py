"""The key script a mouse drag over an explorer's picture must type.

usage: mouse_keys.py MAXCOL MAXROW X0 Y0 X1 Y1 [L T R B]

The drag frames the rectangle between the two corners (screen pixels, within the picture
0..MAXCOL x 0..MAXROW). The zoom box is open at (L, T)-(R, B), or, without them, opens at
(24, 3)-(MAXCOL - 24, MAXROW - 3) (a Space opens it when no key needs to move it); a cursor key
moves it 4 pixels across or 3 down, PgUp moves every edge out by that much and PgDn in. The
answer is the box those keys can reach whose four edges lie nearest the rectangle's (least sum
of squares; among equals the fewest keys), never less than one step wide or high: searched here
by trying every number of page keys and cursor keys, not by a formula.
Prints the keys on one line and the box they give on the next.
"""
import sys


def main():
    maxcol, maxrow, x0, y0, x1, y1 = (int(a) for a in sys.argv[1:7])
    clamp = lambda v, hi: max(0, min(v, hi))
    L, R = sorted((clamp(x0, maxcol), clamp(x1, maxcol)))
    T, B = sorted((clamp(y0, maxrow), clamp(y1, maxrow)))
    is_open = len(sys.argv) > 7
    l, t, r, b = (int(a) for a in sys.argv[7:11]) if is_open else (24, 3, maxcol - 24, maxrow - 3)
    best = None
    for g in range(-200, 201):
        if r - l + 8 * g < 4 or b - t + 6 * g < 3:
            continue
        # Across and down do not share a key: the best of each for this g.
        u = min(range(-300, 301), key=lambda u: ((l + 4 * (u - g) - L) ** 2 +
                                                 (r + 4 * (u + g) - R) ** 2, abs(u)))
        v = min(range(-300, 301), key=lambda v: ((t + 3 * (v - g) - T) ** 2 +
                                                 (b + 3 * (v + g) - B) ** 2, abs(v)))
        cost = ((l + 4 * (u - g) - L) ** 2 + (r + 4 * (u + g) - R) ** 2 +
                (t + 3 * (v - g) - T) ** 2 + (b + 3 * (v + g) - B) ** 2)
        key = (cost, abs(g) + abs(u) + abs(v))
        if best is None or key < best[0]:
            best = (key, g, u, v)
    _, g, u, v = best
    keys = ("<PgUp>" if g > 0 else "<PgDn>") * abs(g)
    keys += ("<Right>" if u > 0 else "<Left>") * abs(u)
    keys += ("<Down>" if v > 0 else "<Up>") * abs(v)
    print(keys or ("" if is_open else " "))
    print(l + 4 * (u - g), t + 3 * (v - g), r + 4 * (u + g), b + 3 * (v + g))


main()
