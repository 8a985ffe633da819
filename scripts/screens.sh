#!/usr/bin/env bash
# Renders a fixed set of screens headless (show pictures over many clocks, both explorers
# zoomed and moved, captures, several sizes) into a folder, one PNG per run plus the PCX files
# the runs save, so that two builds can be compared byte for byte with scripts/compare-screens.sh.
#   scripts/screens.sh BINARY OUTDIR
set -euo pipefail
binary=$(realpath "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
cd "$out"

n=0
shot() {  # shot NAME SIZE CLOCK KEYS
  local name=$1 size=$2 clock=$3 keys=$4
  mkdir -p "pcx-$name"
  (cd "pcx-$name" && "$binary" --headless --size "$size" --clock "$clock" --keys "$keys" \
     --screenshot "../$name.png" >/dev/null 2>&1) || echo "status $? for $name" >>status.txt
  rmdir "pcx-$name" 2>/dev/null || true
  n=$((n + 1))
}

shot menu 640x480 0 ''
# Show pictures: their first pass, the 'p' redraw, a picture stopped during drawing, a capture.
for clock in 0 1 7 13 42 99 256 1000 4097 31337 65535 1766512345 1766600000; do
  shot "show-$clock" 640x480 "$clock" '1'
  shot "show-p-$clock" 640x480 "$clock" '1p'
  shot "show-after-$clock" 640x480 "$clock" '1<after 700><Space>p'
done
for clock in 3 5 11 17 23 29; do
  shot "show-big-$clock" 1024x768 "$clock" '1pp'
  shot "show-small-$clock" 400x320 "$clock" '1p'
done
shot show-capture 640x480 1000 '1p<Tab>pic<Enter>'

zoom='<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>'
deep="$zoom$zoom$zoom"
for e in 2 3; do
  shot "explorer$e" 640x480 0 "$e"
  shot "explorer$e-zoom" 640x480 0 "$e$zoom<Enter> "
  shot "explorer$e-deep" 640x480 0 "$e$deep<Right><Right><Up><Enter> "
  shot "explorer$e-moved" 640x480 0 "$e<Left><Left><Left><Down><Down>$zoom<Enter> $zoom<Enter> "
  shot "explorer$e-grow" 640x480 0 "$e<PgUp><PgUp><PgUp><Enter> "
  shot "explorer$e-stopped" 640x480 0 "$e<after 3000>x"
  shot "explorer$e-capture" 640x480 0 "$e$zoom<Enter> <Tab>z$e<Enter>"
  shot "explorer$e-1080" 1920x1080 0 "$e$zoom<Enter> "
  shot "explorer$e-small" 320x320 0 "$e$zoom<Enter> "
done
# Deep hyperbolic cosine views whose pictures rest on the last bits of the real functions (they
# changed when those came to be SLEEF's).
"$here/deep-views.sh" "$binary" . 72 77 151
n=$((n + 3))
echo "$n runs" >&2
