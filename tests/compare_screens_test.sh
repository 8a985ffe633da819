#!/usr/bin/env bash
# scripts/compare-screens.sh takes a PNG written again in other bytes (another compression) as the
# same screen, and refuses a changed pixel, a changed palette colour, a changed byte of a PCX
# capture and a missing file, naming the file.
# Usage: compare_screens_test.sh PROGRAM. Exit 77 (skipped) without Python's Pillow.
set -uo pipefail
program=$(realpath "$1")
root=$(dirname "$(dirname "$(realpath "$0")")")

# shellcheck source=tests/script_helpers.sh
source "$root/tests/script_helpers.sh"
require_headless_options "$program"
find_pil_python
[ -n "$pil_python" ] || skip "no python3 with Pillow to write the altered files"

work=$(mktemp -d /tmp/vfcompareXXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/before/pcx"
(cd "$work/before/pcx" && "$program" --headless --size 320x320 --clock 1000 \
   --keys '1p<Tab>pic<Enter>' --screenshot ../show.png >/dev/null 2>&1)
cp "$work/before/show.png" "$work/before/other.png"
pcx=$(cd "$work/before" && ls pcx/*)
[ -n "$pcx" ] || { echo "FAIL: the run saved no capture"; exit 1; }

# alter WHAT: changes the copy in the current folder.
alter() {
  "$pil_python" - "$1" "$pcx" <<'PY'
import sys
from PIL import Image

what, pcx = sys.argv[1], sys.argv[2]
if what == "pcx-byte":
    data = bytearray(open(pcx, "rb").read())
    data[200] ^= 1
    open(pcx, "wb").write(data)
    sys.exit()
im = Image.open("show.png")
im.load()
if what == "pixel":
    im.putpixel((7, 9), (im.getpixel((7, 9)) + 1) % 16)
elif what == "colour":
    palette = im.getpalette()
    palette[3] ^= 1
    im.putpalette(palette)
# Pillow's own encoder, searching for the smallest file, writes other bytes than the program's.
im.save("show.png", optimize=(what == "reencode"))
PY
}

failures=0
# check NAME EXPECTED_STATUS EXPECTED_TEXT COMMAND...: a fresh copy of the folder is changed by
# COMMAND (run in the copy), then compared with the original.
check() {
  local name=$1 expected=$2 text=$3 out status
  shift 3
  rm -rf "$work/after"
  cp -r "$work/before" "$work/after"
  (cd "$work/after" && "$@")
  out=$("$root/scripts/compare-screens.sh" "$work/before" "$work/after" 2>&1)
  status=$?
  if [ "$status" -ne "$expected" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $name: status $status (expected $expected), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

check "the same files" 0 "identical: 3 files" true
check "a PNG in other bytes" 0 "1 PNGs the same pixels in other bytes" alter reencode
check "a changed pixel" 1 "differs: ./show.png (1 pixel bytes)" alter pixel
check "a changed palette colour" 1 "differs: ./show.png (palette)" alter colour
check "a changed PCX byte" 1 "differs: ./$pcx" alter pcx-byte
check "a missing file" 1 "< ./other.png" rm other.png

[ $failures -eq 0 ] && echo "compare-screens: every case as expected"
[ $failures -eq 0 ]
