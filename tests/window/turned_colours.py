"""Whether a picture of the window shows a screen in colours turned by colour cycling.

usage: turned_colours.py WINDOW.png SCREEN.png

SCREEN.png is a headless screenshot (indexed, the standard palette); the window must show it at
factor 1, centred, with each colour number n from 1 to 15 in the standard colour of
1 + (n - 1 + phase) mod 15 for one phase from 1 to 14, and 0 black. Exits 0 and prints the phase
when it does, 1 otherwise.
"""
import sys

from PIL import Image


def main():
    window = Image.open(sys.argv[1]).convert("RGB")
    screen = Image.open(sys.argv[2])
    if screen.mode != "P":
        sys.exit(f"{sys.argv[2]} is not an indexed picture")
    standard = screen.getpalette()[:48]
    colour = [tuple(standard[3 * n:3 * n + 3]) for n in range(16)]
    (ww, wh), (sw, sh) = window.size, screen.size
    left, top = (ww - sw) // 2, (wh - sh) // 2
    numbers = screen.load()
    shown = window.load()
    present = sorted({numbers[x, y] for y in range(sh) for x in range(sw)})
    for phase in range(1, 15):
        turned = [colour[0]] + [colour[1 + (n - 1 + phase) % 15] for n in range(1, 16)]
        # Only a phase that shows some colour number differently can be told from the screen.
        if all(turned[n] == colour[n] for n in present):
            continue
        if all(shown[left + x, top + y] == turned[numbers[x, y]]
               for y in range(sh) for x in range(sw)):
            print(phase)
            return
    sys.exit(1)


main()
