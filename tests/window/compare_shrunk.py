"""Checks a window smaller than the screen: it must show the whole screen shrunk with its shape
kept, centred, and filtered so that thin lines and the text's strokes stay visible.

usage: compare_shrunk.py WINDOW.png SCREEN.png

The screen is shrunk here with a box filter (each window pixel the average of the screen pixels
it covers) to the size the window shows it at. Every pixel where that picture has ink (a line or
a stroke, clearly brighter than black) must have ink in the window as well, within one pixel:
sampling the nearest screen pixel instead drops whole strokes and fails. Exits 1 with a count of
the pixels that lost their ink otherwise.
"""
import sys

from PIL import Image


def ink(rgb):
    return max(rgb)


def main():
    window = Image.open(sys.argv[1]).convert("RGB")
    screen = Image.open(sys.argv[2]).convert("RGB")
    (ww, wh), (sw, sh) = window.size, screen.size
    # The shape kept: the side that limits decides, the other is rounded down.
    if ww * sh <= wh * sw:
        w, h = ww, ww * sh // sw
    else:
        w, h = wh * sw // sh, wh
    left, top = (ww - w) // 2, (wh - h) // 2
    expected = screen.resize((w, h), Image.BOX).load()
    shown = window.load()
    strokes = lost = 0
    for y in range(h):
        for x in range(w):
            if ink(expected[x, y]) < 48:
                continue
            strokes += 1
            near = [ink(shown[left + i, top + j]) for i in range(max(0, x - 1), min(w, x + 2))
                    for j in range(max(0, y - 1), min(h, y + 2))]
            if max(near) < 24:
                lost += 1
    if strokes == 0:
        sys.exit(f"{sys.argv[2]}: nothing to look for")
    if lost:
        sys.exit(f"{sys.argv[1]}: {lost} of {strokes} pixels with ink in the shrunk screen are "
                 f"black in the window ({w}x{h} at {left},{top})")


main()
