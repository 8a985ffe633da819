#!/bin/bash
# Videos (--video) of headless runs, checked with FFmpeg's own tools from Debian (ffprobe,
# ffmpeg) and Pillow: the frames follow the run's own time at its pace, the last frame of a
# lossless video is the screenshot enlarged exactly (the lossy ones close to it), the same run
# gives the same frames, a run cut by a signal keeps its video so far whole, and a video that
# cannot be written leaves what was at its name. The
# module with FFmpeg is loaded only when a video is asked for.
#
# usage: video_test.sh PROGRAM
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/script_helpers.sh"
require_headless_options "$program"
[ -f "$(dirname "$program")/vgafractals-video.so" ] || skip "the program is built without videos"
command -v ffprobe >/dev/null && command -v ffmpeg >/dev/null || skip "no ffprobe and ffmpeg"
find_pil_python
[ -n "$pil_python" ] || skip "no python3 with Pillow to compare the pictures"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# frames FILE: the number of frames FILE's video stream decodes to.
frames() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$1"
}

# video NAME KEYS PACE [OPTIONS...]: a headless run at clock 1000 with its screenshot NAME.png.
video() {
  local name=$1 keys=$2 pace=$3
  shift 3
  "$program" --headless --clock 1000 --keys "$keys" --pace "$pace" --video "$name" \
    --screenshot "$name.png" "$@" >"$name.out" 2>"$name.err" || fail "$name: status $? $(cat "$name.err")"
}

# --- Loaded only when asked for ----------------------------------------------------------------
ldd "$program" | grep -q libavcodec && fail "the program links FFmpeg: $(ldd "$program" | grep libav)"
LD_DEBUG=libs "$program" --headless --keys 2 >/dev/null 2>libs.txt
grep -q 'calling init: .*libavcodec' libs.txt && fail "a run without a video loads FFmpeg"
LD_DEBUG=libs "$program" --headless --keys 4 --video loaded.mkv >/dev/null 2>libs.txt
grep -q 'calling init: .*libavcodec' libs.txt || fail "a run with a video does not load FFmpeg"

# --- Frames at the pace -------------------------------------------------------------------------
# A show picture and the Mandelbrot explorer's first view, at a pace and at twice that pace: a
# frame every pace / 30 points, and the last frame the screen the run ended with.
for keys in 1 2; do
  video "show$keys-a.mkv" "$keys" 200000
  video "show$keys-b.mkv" "$keys" 400000
  a=$(frames "show$keys-a.mkv")
  b=$(frames "show$keys-b.mkv")
  [ "$a" -gt 10 ] || fail "--keys $keys: only $a frames at 200000 points a second"
  # Each has one last frame more than its points give; the rest halve, within one.
  d=$(((a - 1) - 2 * (b - 1)))
  [ "${d#-}" -le 1 ] || fail "--keys $keys: $a frames at 200000, $b at 400000 points a second"
  grep -q "saved show$keys-a.mkv (1280 x 960)" "show$keys-a.mkv.err" ||
    fail "no line about the saved video: $(cat "show$keys-a.mkv.err")"
done
[ "$(cmp show1-a.mkv.png show1-b.mkv.png && echo same)" = same ] ||
  fail "the pace changed the screenshot"

# The last frame of the lossless video is the screenshot, each pixel 2 x 2 (1280 wide); of the
# lossy ones, close to it. --video-scale 3 makes it 1920 x 1440.
video last.mkv 1p 300000
video last.mp4 1p 300000
video last.webm 1p 300000
video big.mkv 2 300000 --video-scale 3
for name in last.mkv last.mp4 last.webm big.mkv; do
  n=$(frames "$name")
  ffmpeg -v error -y -i "$name" -vf "select=eq(n\,$((n - 1)))" -vsync 0 -frames:v 1 "$name-last.png" ||
    fail "$name: its last frame does not decode"
done
"$pil_python" - <<'PY' || fail "the last frames are not the screenshots enlarged"
import sys
from PIL import Image, ImageChops, ImageStat
bad = 0
for name, factor, exact in (("last.mkv", 2, True), ("big.mkv", 3, True), ("last.mp4", 2, False),
                            ("last.webm", 2, False)):
    shot = Image.open(name + ".png").convert("RGB")
    frame = Image.open(name + "-last.png").convert("RGB")
    want = shot.resize((shot.width * factor, shot.height * factor), Image.NEAREST)
    if frame.size != want.size:
        print(f"{name}: {frame.size}, not {want.size}")
        bad += 1
        continue
    diff = ImageChops.difference(frame, want)
    if exact and diff.getbbox() is not None:
        print(f"{name}: differs from the screenshot within {diff.getbbox()}")
        bad += 1
    mean = max(ImageStat.Stat(diff).mean)
    if not exact and mean > 6:
        print(f"{name}: a mean difference of {mean:.1f} from the screenshot")
        bad += 1
sys.exit(1 if bad else 0)
PY

# Two runs, the same frames.
video again.mkv 1p 300000
video again.mp4 1p 300000
for kind in mkv mp4; do
  ffmpeg -v error -i "last.$kind" -f framemd5 - >"last.$kind.md5"
  ffmpeg -v error -i "again.$kind" -f framemd5 - >"again.$kind.md5"
  cmp -s "last.$kind.md5" "again.$kind.md5" || fail "two runs give different $kind frames"
done

# --- Cut by a signal ----------------------------------------------------------------------------
# A signal while the video is written ends the run as it ends a screenshot's: the video of the
# run so far is finished and kept (as a recorder stopped with Ctrl+C keeps what it recorded),
# whole and decodable, its last frame the screenshot of the screen the signal left, and no
# temporary file stays. The signal comes once the video's temporary file has its first bytes (a
# buffer of frames). A second signal ends the run at once: then no video and no temporary file,
# unless the run had already finished its video.
long_show="1$(printf ' %.0s' {1..40})"
# cut NAME SIGNALS: the show at clock 7 into video NAME, cut by SIGINT (twice with SIGNALS 2)
# once the video is being written: `status`.
cut() {
  local name=$1 signals=$2 waited=0
  "$program" --headless --clock 7 --keys "$long_show" --video "$name" --screenshot "$name.png" \
    >"$name.out" 2>"$name.err" &
  local pid=$!
  while ! [ -n "$(find . -maxdepth 1 -name ".$name.*.tmp" -size +0 2>/dev/null)" ] &&
    kill -0 $pid 2>/dev/null && [ $waited -lt 3000 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  kill -INT $pid
  if [ "$signals" = 2 ]; then
    waited=0
    while ! grep -q "ending the run" "$name.err" && [ $waited -lt 3000 ]; do
      sleep 0.01
      waited=$((waited + 1))
    done
    kill -INT $pid 2>/dev/null
  fi
  wait $pid
  status=$?
}
for name in cut.mkv cut.mp4; do
  cut "$name" 1
  [ $status -eq 130 ] || fail "$name: status $status after SIGINT, not 130: $(cat "$name.err")"
  ls -a | grep -q "^\.$name.*\.tmp$" && fail "$name: SIGINT left its temporary file"
  ffmpeg -v error -i "$name" -f null - 2>"$name.decode" && [ ! -s "$name.decode" ] ||
    fail "$name: the video cut by SIGINT does not decode: $(head -c 300 "$name.decode")"
  n=$(frames "$name")
  [ "${n:-0}" -gt 1 ] || fail "$name: $n frames after SIGINT"
  ffmpeg -v error -y -i "$name" -vf "select=eq(n\,$((n - 1)))" -vsync 0 -frames:v 1 \
    "$name-last.png" || fail "$name: its last frame does not decode"
done
"$pil_python" - <<'PY' || fail "the last frames of the videos cut by SIGINT are not the screenshots"
import sys
from PIL import Image, ImageChops, ImageStat
bad = 0
for name, exact in (("cut.mkv", True), ("cut.mp4", False)):
    shot = Image.open(name + ".png").convert("RGB")
    want = shot.resize((shot.width * 2, shot.height * 2), Image.NEAREST)
    diff = ImageChops.difference(Image.open(name + "-last.png").convert("RGB"), want)
    if exact and diff.getbbox() is not None or max(ImageStat.Stat(diff).mean) > 6:
        print(f"{name}: differs from the screenshot within {diff.getbbox()}")
        bad += 1
sys.exit(1 if bad else 0)
PY
cut twice.mp4 2
ls -a | grep -q '^\.twice\.mp4.*\.tmp$' && fail "two SIGINTs left the video's temporary file"
if [ -e twice.mp4 ]; then
  ffmpeg -v error -i twice.mp4 -f null - 2>twice.decode && [ ! -s twice.decode ] ||
    fail "two SIGINTs left a video that does not decode: $(head -c 300 twice.decode)"
fi

# --- Failures ----------------------------------------------------------------------------------
# A video that cannot be written leaves the file that was at its name as it was (here the
# writes fail once the file reaches 200 KB).
echo "the old video" >old.mkv
status=0
(trap '' XFSZ; ulimit -f 200; exec "$program" --headless --clock 1000 --keys 2p --video old.mkv) \
  >/dev/null 2>old.err || status=$?
[ $status -eq 1 ] || fail "a failed video: status $status, not 1"
grep -q "could not write the video 'old.mkv'" old.err || fail "no message: $(cat old.err)"
[ "$(cat old.mkv)" = "the old video" ] || fail "a failed video destroyed the file at its name"
ls -a | grep -q '^\.old\.mkv.*\.tmp$' && fail "a failed video left its temporary file"
# A device is written directly and never removed.
ln -s /dev/full full.mkv
status=0
"$program" --headless --keys 2 --video full.mkv >/dev/null 2>full.err || status=$?
[ $status -eq 1 ] && [ -c /dev/full ] && [ -L full.mkv ] || fail "a video to /dev/full: status $status"
# A folder that does not exist: the run does not start.
status=0
"$program" --headless --keys 2 --video no/such/folder.mp4 >/dev/null 2>folder.err || status=$?
[ $status -eq 1 ] && grep -q "cannot make the video 'no/such/folder.mp4'" folder.err ||
  fail "a video in a missing folder: status $status, $(cat folder.err)"

[ $failures -eq 0 ] || exit 1
echo "videos: all checks passed"
