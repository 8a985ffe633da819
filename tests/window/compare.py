"""Compares a picture of the window, read back from the X server, with a screenshot of the
screen written by a headless run.

usage: compare.py WINDOW.png SCREEN.png [FACTOR]

The window must show the screen enlarged by the largest whole factor that fits it (FACTOR, when
given, says which factor that must be), each screen pixel a solid block, centred, with black
around it; the colours are compared exactly. Exits 1 with a description of the first
differences otherwise.
"""
import sys

from PIL import Image, ImageChops


def main():
    window = Image.open(sys.argv[1]).convert("RGB")
    screen = Image.open(sys.argv[2]).convert("RGB")
    (ww, wh), (sw, sh) = window.size, screen.size
    factor = max(1, min(ww // sw, wh // sh))
    if len(sys.argv) > 3 and factor != int(sys.argv[3]):
        sys.exit(f"{sys.argv[1]}: a {ww}x{wh} window holds the {sw}x{sh} screen at factor "
                 f"{factor}, expected {sys.argv[3]}")
    if ww < sw or wh < sh:
        sys.exit(f"{sys.argv[1]}: the {ww}x{wh} window is smaller than the {sw}x{sh} screen")
    left, top = (ww - sw * factor) // 2, (wh - sh * factor) // 2
    expected = Image.new("RGB", (ww, wh), (0, 0, 0))
    expected.paste(screen.resize((sw * factor, sh * factor), Image.NEAREST), (left, top))
    box = ImageChops.difference(window, expected).getbbox()
    if box is None:
        return
    shown, wanted = window.load(), expected.load()
    wrong = [(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])
             if shown[x, y] != wanted[x, y]]
    lines = [f"{sys.argv[1]} differs from {sys.argv[2]} (factor {factor}, picture at "
             f"{left},{top}) in {len(wrong)} pixels, within {box}:"]
    for x, y in wrong[:8]:
        where = (f"screen pixel {(x - left) // factor},{(y - top) // factor}"
                 if left <= x < left + sw * factor and top <= y < top + sh * factor else "border")
        lines.append(f"  window {x},{y} ({where}): {shown[x, y]}, expected {wanted[x, y]}")
    sys.exit("\n".join(lines))


main()
