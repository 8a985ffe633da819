"""Compares a picture of the window, read back from the X server, with a screenshot of the
screen written by a headless run.

usage: compare.py WINDOW.png SCREEN.png [FACTOR]

The window must show the screen enlarged by the largest whole factor that fits it (FACTOR, when
given, says which factor that must be), each screen pixel a solid block, centred, with black
around it; the colours are compared exactly. A window smaller than the screen (FACTOR 0) must
show it shrunk to fit with its shape kept, centred, each window pixel the average of the screen
pixels it covers. Exits 1 with a description of the first differences otherwise.
"""
import sys

from PIL import Image, ImageChops


def main():
    window = Image.open(sys.argv[1]).convert("RGB")
    screen = Image.open(sys.argv[2]).convert("RGB")
    (ww, wh), (sw, sh) = window.size, screen.size
    factor = 0 if ww < sw or wh < sh else min(ww // sw, wh // sh)
    if len(sys.argv) > 3 and factor != int(sys.argv[3]):
        sys.exit(f"{sys.argv[1]}: a {ww}x{wh} window holds the {sw}x{sh} screen at factor "
                 f"{factor}, expected {sys.argv[3]}")
    expected = Image.new("RGB", (ww, wh), (0, 0, 0))
    if factor > 0:
        left, top = (ww - sw * factor) // 2, (wh - sh * factor) // 2
        aw, ah = sw * factor, sh * factor
        expected.paste(screen.resize((aw, ah), Image.NEAREST), (left, top))

        def source(x, y):
            return x // factor, y // factor
    else:
        # The largest area of the screen's shape that fits, in whole pixels.
        if ww * sh <= wh * sw:
            aw, ah = ww, ww * sh // sw
        else:
            aw, ah = wh * sw // sh, wh
        left, top = (ww - aw) // 2, (wh - ah) // 2

        # Each window pixel the average of the screen pixels it covers: columns
        # x * sw // aw up to (x + 1) * sw // aw, rows likewise, each channel rounded.
        def source(x, y):
            return x * sw // aw, y * sh // ah

        pixels, into = screen.load(), expected.load()
        for y in range(ah):
            rows = range(y * sh // ah, (y + 1) * sh // ah)
            for x in range(aw):
                cols = range(x * sw // aw, (x + 1) * sw // aw)
                covered = [pixels[c, r] for r in rows for c in cols]
                n = len(covered)
                into[left + x, top + y] = tuple((sum(p[i] for p in covered) + n // 2) // n
                                                for i in range(3))
    box = ImageChops.difference(window, expected).getbbox()
    if box is None:
        return
    shown, wanted = window.load(), expected.load()
    wrong = [(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])
             if shown[x, y] != wanted[x, y]]
    lines = [f"{sys.argv[1]} differs from {sys.argv[2]} (factor {factor}, picture at "
             f"{left},{top}) in {len(wrong)} pixels, within {box}:"]
    for x, y in wrong[:8]:
        where = (f"screen pixel {source(x - left, y - top)}"
                 if left <= x < left + aw and top <= y < top + ah else "border")
        lines.append(f"  window {x},{y} ({where}): {shown[x, y]}, expected {wanted[x, y]}")
    sys.exit("\n".join(lines))


main()
