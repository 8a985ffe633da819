#!/usr/bin/env bash
# Renders the screenshots that the AppStream metainfo lists (data/*.metainfo.xml.in), headless
# and reproducibly, into a folder, ready to be published where the metainfo points.
#   scripts/metainfo-screenshots.sh BINARY OUTDIR
set -euo pipefail
binary=$(realpath "$1")
mkdir -p "$2"
cd "$2"
repeat() { printf "$1%.0s" $(seq "$2"); }
zoom="$(repeat '<Left>' 30)$(repeat '<Up>' 10)$(repeat '<PgDn>' 50)<Enter> "
"$binary" --headless --clock 0 --keys 2 --screenshot mandelbrot.png
"$binary" --headless --clock 0 --keys "2$zoom" --screenshot mandelbrot-zoom.png
"$binary" --headless --clock 0 --keys 3 --screenshot cosh.png
"$binary" --headless --clock 7 --keys 1p --screenshot show.png
"$binary" --headless --clock 0 --screenshot menu.png
