#!/bin/bash
# Recordings, key scripts from files and posters, from the command line: the committed recording
# replays to the screen and the captures of the run it was made from; a recording made now
# replays the same way; @FILE and @- read scripts, and their errors name the file, line and
# column; posters come at the scale asked for and a scale too large is refused.
#
# usage: record_test.sh PROGRAM
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/script_helpers.sh"
require_headless_options "$program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the program in folder DIR (made if needed) with the remaining arguments; sets `status` and
# leaves its standard error in DIR/err.
run_in() {
  local dir=$work/$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && exec "$program" "$@") >"$dir/out" 2>"$dir/err"
  status=$?
}

# Every file of folder A is in folder B with the same bytes.
same_files() {
  local a=$work/$1 b=$work/$2 f
  for f in "$a"/*.pcx "$a"/*.png; do
    [ -e "$f" ] || continue
    cmp -s "$f" "$b/$(basename "$f")" || fail "$3: $(basename "$f") differs"
  done
}

# --- the committed recording -------------------------------------------------------------------
# It was written by version 1.0.0 from the command line in its own comment. Replayed, it must give
# what that command line gives today: the same final screen and the same captures.
fixture=$here/fixtures/recording-1.0.0.txt
command_line=$(sed -n 's/^# command line: vgafractals //p' "$fixture")
eval "set -- $command_line"
direct=()
while [ $# -gt 0 ]; do
  case $1 in
    --record) shift ;;
    *) direct+=("$1") ;;
  esac
  shift
done
run_in direct "${direct[@]}" --screenshot screen.png
[ $status = 0 ] || fail "the fixture's command line: status $status"
run_in fixture --headless --keys "@$fixture" --screenshot screen.png
[ $status = 0 ] || fail "replay of the fixture: status $status: $(cat "$work/fixture/err")"
[ -s "$work/direct/pic.pcx" ] && [ -s "$work/direct/cosh.pcx" ] || fail "the run made no captures"
same_files direct fixture "replay of the committed recording"
same_files fixture direct "replay of the committed recording"
# The captures as version 1.0.0 wrote them when the recording was made. Version 2.0.0, whose
# real functions are SLEEF's, replays them to the same bytes: none of the pictures of this run
# rests on a value that changed (a 1.x recording replays the same unless it shows one).
if command -v sha256sum >/dev/null; then
  (cd "$work/fixture" && sha256sum --quiet -c "$here/fixtures/recording-1.0.0.pcx.sha256") ||
    fail "the replayed captures are not the bytes version 1.0.0 wrote"
fi

# The same script from standard input.
mkdir -p "$work/stdin"
(cd "$work/stdin" && exec "$program" --headless --keys @- --screenshot screen.png) \
  <"$fixture" >/dev/null 2>&1 || fail "--keys @- ended with status $?"
same_files direct stdin "the recording from standard input"

# --- a recording made now ----------------------------------------------------------------------
# A run with a real clock and keys during drawings: its recording replays to the same screen and
# capture, and records itself again word for word.
keys='1<after 300><Space><after 1200>x<Space><Tab>now<Enter><Esc>3<after 100>a<Up><Enter><Space>'
run_in live --headless --keys "$keys" --record rec.txt --screenshot screen.png
[ $status = 0 ] || fail "recorded run: status $status"
grep -q '^# replay: vgafractals --headless --size 640x480 --keys @rec.txt' "$work/live/rec.txt" ||
  fail "the recording does not say how to replay it"
run_in again --headless --keys "@$work/live/rec.txt" --record rec.txt --screenshot screen.png
same_files live again "replay of a new recording"
diff <(grep -v '^#' "$work/live/rec.txt") <(grep -v '^#' "$work/again/rec.txt") >/dev/null ||
  fail "a replay does not record the same keys and clock"

run_in unwritable --headless --keys 1 --record "$work/no/such/folder/rec.txt"
[ $status = 1 ] && grep -q "could not write the recording" "$work/unwritable/err" ||
  fail "an unwritable recording: status $status, $(cat "$work/unwritable/err")"

# --- errors in script files --------------------------------------------------------------------
printf '# comment\n12\n  <after 3>x<Bogus>\n' >"$work/bad.txt"
printf '1\n<after\n5>x\n' >"$work/broken.txt"
check_error() {
  local what=$1 expected=$2
  shift 2
  run_in errors --headless "$@"
  [ $status = 2 ] || fail "$what: status $status, not 2"
  grep -qF -- "$expected" "$work/errors/err" || fail "$what: '$(head -n1 "$work/errors/err")'"
}
check_error "unknown name" "bad key script in '$work/bad.txt', line 3, column 13: '<Bogus>'" \
  --keys "@$work/bad.txt"
check_error "item over two lines" "'$work/broken.txt', line 2, column 1: '<after'" \
  --keys "@$work/broken.txt"
check_error "missing file" "cannot read the key script '$work/none.txt': No such file" \
  --keys "@$work/none.txt"
check_error "a folder" "cannot read the key script '$work': Is a directory" --keys "@$work"

# --- posters -----------------------------------------------------------------------------------
# The PNG's width, height, bit depth, colour type and number of palette entries.
png_header() {
  /usr/bin/python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
w, h, depth, kind = struct.unpack(">IIBB", data[16:26])
plte = data.find(b"PLTE")
entries = struct.unpack(">I", data[plte - 4:plte])[0] // 3 if plte > 0 else 0
print(w, h, depth, kind, entries)
PY
}
run_in posters --headless --keys 2 --poster m.png
[ $status = 0 ] || fail "mandel poster: status $status: $(cat "$work/posters/err")"
[ "$(png_header "$work/posters/m.png")" = "2560 1920 4 3 16" ] ||
  fail "the default poster is $(png_header "$work/posters/m.png"), not 2560 x 1920 in 16 colours"
run_in posters --headless --size 800x600 --clock 5 --keys '1<after 2000>x' --poster g.png \
  --poster-scale 2
[ $status = 0 ] && [ "$(png_header "$work/posters/g.png")" = "1600 1200 4 3 16" ] ||
  fail "a show poster at scale 2: status $status, $(png_header "$work/posters/g.png")"
check_error "scale too large" "would make a poster of 16640 x 12480 pixels" --poster x.png \
  --poster-scale 26
check_error "default scale on a large screen" "at most 16384 pixels on each axis" --size 4100x480 \
  --poster x.png
run_in nothing --headless --keys 4 --poster p.png
[ $status = 1 ] && grep -q "no picture" "$work/nothing/err" && [ ! -e "$work/nothing/p.png" ] ||
  fail "a poster at the menu: status $status, $(cat "$work/nothing/err")"

[ $failures = 0 ] || exit 1
echo "record test passed"
