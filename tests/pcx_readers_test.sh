#!/usr/bin/env bash
# The built program captures a generated picture headless; readers of PCX files that others
# wrote (netpbm's pcxtoppm, ImageMagick's convert, Python's Pillow) must decode the file to the
# colours of the screenshot taken at the same moment, for every pixel above the bottom strip.
# Usage: pcx_readers_test.sh PROGRAM. Exit 77 (skipped) when the program or the tools cannot
# do it yet.
set -uo pipefail
program=$(realpath "$1")

source "$(dirname "$(realpath "$0")")/script_helpers.sh"
require_headless_options "$program"
find_pil_python
python=${pil_python:-python3}
command -v "$python" >/dev/null || skip "no python3 to compare the pictures"

readers=()
command -v pcxtoppm >/dev/null && readers+=(pcxtoppm)
command -v convert >/dev/null && readers+=(convert)
[ -n "$pil_python" ] && readers+=(pillow)
[ ${#readers[@]} -gt 0 ] || skip "no PCX reader (pcxtoppm, convert, Pillow) is installed"
[ -n "$pil_python" ] || command -v convert >/dev/null || skip "nothing decodes the PNG screenshot"

work=$(mktemp -d /tmp/vfpcxXXXXXX)
trap 'rm -rf "$work"' EXIT

# Compares a reader's PPM with the screenshot: every pixel of rows 0 .. height - 21, with the
# screenshot's colour numbers mapped through the file's palette table; the strip below is blank.
cat >"$work/compare.py" <<'EOF'
import subprocess
import sys

# The default palette in the RGB values of the PCX palette table, colours 0..15.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xC0), (0x00, 0xC0, 0x00), (0x00, 0xC0, 0xC0),
    (0xC0, 0x00, 0x00), (0xC0, 0x00, 0xC0), (0xC0, 0x40, 0x00), (0xC0, 0xC0, 0xC0),
    (0x40, 0x40, 0x40), (0x40, 0x40, 0xFF), (0x40, 0xFF, 0x40), (0x40, 0xFF, 0xFF),
    (0xFF, 0x40, 0x40), (0xFF, 0x40, 0xFF), (0xFF, 0xFF, 0x40), (0xFF, 0xFF, 0xFF),
]


def read_ppm(data):
    """Width, height and RGB bytes of a binary PPM with 8-bit samples."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("not a P6 PPM with 8-bit samples: %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def screenshot(path):
    """Width, height and RGB bytes of the screenshot; its strip must be blank."""
    try:
        from PIL import Image
    except ImportError:
        Image = None
    if Image is not None:
        im = Image.open(path)
        if im.mode != "P":
            sys.exit("the screenshot is not an indexed PNG: %s" % im.mode)
        w, h = im.size
        index = im.tobytes()
        if max(index) > 15:
            sys.exit("the screenshot has colour numbers above 15")
        if any(index[(h - 20) * w:]):
            sys.exit("the strip below the capture is not blank on the screenshot")
        return w, h, b"".join(bytes(PALETTE[i]) for i in index)
    # Without Pillow: ImageMagick gives the PNG's own RGB values.
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    return read_ppm(ppm)


pw, ph, pixels = read_ppm(open(sys.argv[1], "rb").read())
sw, sh, shot = screenshot(sys.argv[2])
if (pw, ph) != (sw, sh - 20):
    sys.exit("the PCX is %dx%d, expected %dx%d" % (pw, ph, sw, sh - 20))
want = shot[:pw * ph * 3]
if pixels != want:
    for k in range(0, len(want), 3):
        if pixels[k:k + 3] != want[k:k + 3]:
            p = k // 3
            sys.exit("first difference at (%d, %d): %s, the screen shows %s"
                     % (p % pw, p // pw, tuple(pixels[k:k + 3]), tuple(want[k:k + 3])))
EOF

status=0
# Size and clock of each run; the odd width leaves bits past the last pixel in every plane line.
for run in "640x480 1000" "643x401 77777" "320x320 5"; do
  read -r size clock <<<"$run"
  dir="$work/$size"
  mkdir -p "$dir"
  if ! (cd "$dir" && timeout 120 "$program" --headless --size "$size" --clock "$clock" \
    --keys '1<Tab>pic<Enter>' --screenshot shot.png >out.txt 2>err.txt); then
    echo "FAIL $size: the program failed: $(cat "$dir/err.txt")"
    status=1
    continue
  fi
  for f in pic.pcx shot.png; do
    [ -s "$dir/$f" ] || { echo "FAIL $size: no $f written"; status=1; continue 2; }
  done
  for reader in "${readers[@]}"; do
    case $reader in
      pcxtoppm) pcxtoppm "$dir/pic.pcx" >"$dir/$reader.ppm" 2>"$dir/$reader.err" ;;
      convert) convert "$dir/pic.pcx" -depth 8 "$dir/$reader.ppm" 2>"$dir/$reader.err" ;;
      pillow)
        "$pil_python" -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2], "PPM")' \
          "$dir/pic.pcx" "$dir/$reader.ppm" 2>"$dir/$reader.err" ;;
    esac
    if [ $? -ne 0 ]; then
      echo "FAIL $size: $reader cannot read the file: $(cat "$dir/$reader.err")"
      status=1
    elif ! message=$("$python" "$work/compare.py" "$dir/$reader.ppm" "$dir/shot.png" 2>&1); then
      echo "FAIL $size: $reader: $message"
      status=1
    else
      echo "ok   $size: $reader decodes the screen's colours"
    fi
  done
done
exit $status
