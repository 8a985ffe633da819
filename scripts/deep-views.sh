#!/usr/bin/env bash
# Renders 240 deep explorer views headless (40 of the Mandelbrot explorer, 200 of the hyperbolic
# cosine explorer: two to five zooms each, every box shrunk 40 to 70 times and moved at random,
# the same walks every time), one PNG a view, to compare two builds or two machines with
# scripts/compare-screens.sh. The walks come from a fixed seed, so every run renders the same.
#   scripts/deep-views.sh BINARY OUTDIR [VIEW...]   (views numbered 1 to 240; default all)
#   scripts/deep-views.sh --keys [VIEW...]          (each view's name and keys, a tab between,
#                                                    one line a view, for another renderer)
# JOBS views render at once (default 1): a slow binary (one under emulation takes a minute or
# more for some views) renders them all in a reasonable time that way.
set -euo pipefail
if [ "${1:-}" = --keys ]; then
  binary="" out=""
  shift
else
  binary=$(realpath "$1")
  out=$2
  shift 2
  mkdir -p "$out"
fi
wanted=" $* "
# A linear congruential generator of its own (bash's RANDOM is reseeded behind the script's
# back): next N sets r to a number from 0 to N - 1.
seed=20261226
next() {
  seed=$(((seed * 6364136223846793005 + 1442695040888963407) & 0x7fffffffffffffff))
  r=$(((seed >> 33) % $1))
}
render() {  # render NAME KEYS
  "$binary" --headless --clock 0 --keys "$2" --screenshot "$out/$1.png" >/dev/null 2>&1 ||
    echo "status $? for $1" >>"$out/status.txt"
}
jobs=${JOBS:-1}
running=0
repeat() { local s="" i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
for ((v = 1; v <= 240; v++)); do
  e=3
  [ "$v" -le 40 ] && e=2
  keys=$e
  next 4
  zooms=$((2 + r))
  for ((z = 0; z < zooms; z++)); do
    next 31
    keys+=$(repeat '<PgDn>' $((40 + r)))
    next 41
    across=$((r - 20))
    next 41
    down=$((r - 20))
    # The Mandelbrot explorer's first box goes from the set's inside to its edge near -0.75.
    [ "$e" = 2 ] && [ "$z" = 0 ] && across=$((across / 4 - 9)) down=$((down / 4 - 4))
    if [ "$across" -lt 0 ]; then keys+=$(repeat '<Left>' $((-across))); else keys+=$(repeat '<Right>' "$across"); fi
    if [ "$down" -lt 0 ]; then keys+=$(repeat '<Up>' $((-down))); else keys+=$(repeat '<Down>' "$down"); fi
    keys+='<Enter> '
  done
  [ "$wanted" = "  " ] || [[ "$wanted" == *" $v "* ]] || continue
  name=$(printf 'deep-%03d-explorer%s' "$v" "$e")
  if [ -z "$binary" ]; then
    printf '%s\t%s\n' "$name" "$keys"
    continue
  fi
  render "$name" "$keys" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
