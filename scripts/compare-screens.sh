#!/usr/bin/env bash
# Compares two folders written by scripts/screens.sh file by file; exit 1 on any difference.
#   scripts/compare-screens.sh BEFORE AFTER
# A PNG is compared by what it decodes to (its size, colour mode, palette and every pixel's
# value), so that two encodings of the same screen are equal; a PNG whose pixels are equal but
# whose bytes differ is counted, not refused. Every other file (the PCX captures) must be the same
# bytes. Without Python's Pillow every file is compared byte for byte.
set -uo pipefail
before=$1 after=$2
status=0
diff <(cd "$before" && find . -type f | sort) <(cd "$after" && find . -type f | sort) || status=1

# shellcheck source=tests/script_helpers.sh
source "$(dirname "$(realpath "$0")")/../tests/script_helpers.sh"
find_pil_python
[ -n "$pil_python" ] || echo "no Python with Pillow: PNGs compared byte for byte" >&2

# Reads "BEFORE AFTER" pairs of PNG paths on standard input; prints "same", "bytes" (same pixels,
# other bytes) or "differs: WHY" for each.
decoded_png_check() {
  "$pil_python" -c '
import sys
from PIL import Image

def decoded(path):
    with Image.open(path) as im:
        im.load()
        return im.mode, im.size, im.getpalette(), im.tobytes()

for line in sys.stdin:
    a, b = line.rstrip("\n").split("\t")
    try:
        da, db = decoded(a), decoded(b)
    except Exception as e:
        print(f"differs: cannot decode ({e})")
        continue
    if da == db:
        with open(a, "rb") as fa, open(b, "rb") as fb:
            print("same" if fa.read() == fb.read() else "bytes")
    elif da[:2] != db[:2]:
        print(f"differs: {da[0]} {da[1]} against {db[0]} {db[1]}")
    elif da[2] != db[2]:
        print("differs: palette")
    else:
        changed = sum(x != y for x, y in zip(da[3], db[3]))
        print(f"differs: {changed} pixel bytes")
'
}

files=() pngs=()
while IFS= read -r f; do
  [ -f "$after/$f" ] || continue
  if [ -n "$pil_python" ] && [[ $f == *.png ]]; then
    pngs+=("$f")
  else
    files+=("$f")
  fi
done < <(cd "$before" && find . -type f | sort)

for f in "${files[@]}"; do
  cmp -s "$before/$f" "$after/$f" || { echo "differs: $f"; status=1; }
done
other_bytes=0
if [ ${#pngs[@]} -gt 0 ]; then
  i=0
  while IFS= read -r verdict; do
    f=${pngs[$i]}
    i=$((i + 1))
    case $verdict in
      same) ;;
      bytes) other_bytes=$((other_bytes + 1)) ;;
      *) echo "${verdict%%:*}: $f (${verdict#*: })"; status=1 ;;
    esac
  done < <(for f in "${pngs[@]}"; do printf '%s\t%s\n' "$before/$f" "$after/$f"; done |
           decoded_png_check)
  [ $i -eq ${#pngs[@]} ] || { echo "the PNG comparison stopped after $i of ${#pngs[@]} files"; status=1; }
fi
if [ $status -eq 0 ]; then
  echo -n "identical: $(cd "$before" && find . -type f | wc -l) files"
  [ $other_bytes -gt 0 ] && echo -n " ($other_bytes PNGs the same pixels in other bytes)"
  echo
fi
exit $status
