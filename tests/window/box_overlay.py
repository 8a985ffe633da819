"""Checks the zoom box that the window draws over the screen, in a picture of the window read
back from the X server, against the headless screenshot of the same keys (which holds the
screen's own exclusive-or box).

usage: box_overlay.py WINDOW.png SCREEN.png FACTOR L T R B [THICKNESS]

The window shows the screen enlarged by the whole FACTOR, centred. The box's outline, as the
screen draws it, is the columns L - h to R + h and the rows T - h to B + h less the inside
(h = THICKNESS // 2, THICKNESS 1 by default). In the window:
- every window pixel over an outline pixel on the screen is white, so no colour of the screen's
  box shows;
- along every edge on the screen the white is at most 2 pixels wider than the outline, and the
  first pixel past it, outside and inside, is black;
- every side of the screen the box reaches past shows a dashed white line in its two outermost
  window rows or columns, along the part of the border the box spans: some white, not all;
- every other window pixel (more than 3 pixels away from the outline, and from a side the box
  reaches past) is the screen's pixel, exactly.
Exits 1 with what is wrong otherwise.
"""
import sys

from PIL import Image

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
NEAR = 3


def main():
    window = Image.open(sys.argv[1]).convert("RGB")
    screen = Image.open(sys.argv[2]).convert("RGB")
    f = int(sys.argv[3])
    L, T, R, B = (int(a) for a in sys.argv[4:8])
    h = int(sys.argv[8]) // 2 if len(sys.argv) > 8 else 0
    (ww, wh), (sw, sh) = window.size, screen.size
    ox, oy = (ww - sw * f) // 2, (wh - sh * f) // 2
    shown, pixels = window.load(), screen.load()
    l, r = min(L, R) - h, max(L, R) + h
    t, b = min(T, B) - h, max(T, B) + h
    band = 2 * h + 1

    def outline(x, y):
        inside = l + band <= x <= r - band and t + band <= y <= b - band
        return l <= x <= r and t <= y <= b and not inside and 0 <= x < sw and 0 <= y < sh

    problems = []

    def wrong(text):
        if len(problems) < 12:
            problems.append(text)

    # Window pixels near the outline or a side the box reaches past, in window coordinates.
    near = set()
    cells = [(x, y) for y in range(max(t, 0), min(b, sh - 1) + 1)
             for x in range(max(l, 0), min(r, sw - 1) + 1) if outline(x, y)]
    for x, y in cells:
        for py in range(y * f - NEAR, (y + 1) * f + NEAR):
            for px in range(x * f - NEAR, (x + 1) * f + NEAR):
                near.add((px, py))
        for py in range(y * f, (y + 1) * f):
            for px in range(x * f, (x + 1) * f):
                if shown[ox + px, oy + py] != WHITE:
                    wrong(f"window {ox + px},{oy + py} over outline pixel {x},{y} is "
                          f"{shown[ox + px, oy + py]}, not white")
    past = {"left": l < 0, "right": r > sw - 1, "top": t < 0, "bottom": b > sh - 1}

    def by_side(px, py):
        return ((past["left"] and px < NEAR) or (past["right"] and px >= sw * f - NEAR) or
                (past["top"] and py < NEAR) or (past["bottom"] and py >= sh * f - NEAR))

    for py in range(sh * f):
        for px in range(sw * f):
            if (px, py) in near or by_side(px, py):
                continue
            if shown[ox + px, oy + py] != pixels[px // f, py // f]:
                wrong(f"window {ox + px},{oy + py} is {shown[ox + px, oy + py]}, not the "
                      f"screen's {pixels[px // f, py // f]}")

    # The black edges: from the middle of each edge on the screen, outward and inward.
    def walk(px, py, dx, dy, what):
        for step in range(0, 3):
            x, y = px + dx * step, py + dy * step
            if not (0 <= x < sw * f and 0 <= y < sh * f):
                return  # the edge runs into the screen's border
            if shown[ox + x, oy + y] != WHITE:
                if shown[ox + x, oy + y] != BLACK:
                    wrong(f"{what}: window {ox + x},{oy + y} past the white is "
                          f"{shown[ox + x, oy + y]}, not black")
                return
        wrong(f"{what}: white goes on past window {ox + px + 2 * dx},{oy + py + 2 * dy}")

    mid_y = (max(t, 0) + min(b, sh - 1)) // 2 * f + f // 2
    mid_x = (max(l, 0) + min(r, sw - 1)) // 2 * f + f // 2
    hollow = l + band <= r - band and t + band <= b - band
    if hollow and 0 <= mid_y // f < sh:
        if 0 <= l < sw:
            walk(l * f - 1, mid_y, -1, 0, "left edge, outside")
            walk((l + band) * f, mid_y, 1, 0, "left edge, inside")
        if 0 <= r < sw:
            walk((r + 1) * f, mid_y, 1, 0, "right edge, outside")
            walk((r + 1 - band) * f - 1, mid_y, -1, 0, "right edge, inside")
    if hollow and 0 <= mid_x // f < sw:
        if 0 <= t < sh:
            walk(mid_x, t * f - 1, 0, -1, "top edge, outside")
            walk(mid_x, (t + band) * f, 0, 1, "top edge, inside")
        if 0 <= b < sh:
            walk(mid_x, (b + 1) * f, 0, 1, "bottom edge, outside")
            walk(mid_x, (b + 1 - band) * f - 1, 0, -1, "bottom edge, inside")

    # The marks: dashes in the two outermost rows or columns along the span of the box.
    rows = range(max(t, 0) * f, (min(b, sh - 1) + 1) * f)
    cols = range(max(l, 0) * f, (min(r, sw - 1) + 1) * f)
    lines = {"left": [(x, y) for y in rows for x in (0, 1)],
             "right": [(x, y) for y in rows for x in (sw * f - 2, sw * f - 1)],
             "top": [(x, y) for x in cols for y in (0, 1)],
             "bottom": [(x, y) for x in cols for y in (sh * f - 2, sh * f - 1)]}
    for side, line in lines.items():
        if not past[side] or len(line) < 40:
            continue
        white = sum(shown[ox + x, oy + y] == WHITE for x, y in line)
        if not 0.4 * len(line) <= white < len(line):
            wrong(f"the {side} side the box reaches past: {white} of {len(line)} pixels of its "
                  f"border white, not a dashed line")
    if problems:
        sys.exit(f"{sys.argv[1]}, box {L},{T},{R},{B} over {sys.argv[2]}:\n  " +
                 "\n  ".join(problems))


main()
