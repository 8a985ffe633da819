#!/bin/bash
# Watching the window draw, in a real X server (Xvfb) with keys typed by xdotool and the window
# read back: a paced drawing seen half-way and stopped there by a key (the screen is the headless
# run's with that key at that <after N>), F5/F6/F7, --auto going on by itself, the autopilot (F4)
# whose recording replays, colour cycling (F3) that F12 screenshots do not see, a video of a
# session, and drawing inside a window given by its id (as a screensaver is).
#
# usage: watch_window_test.sh PROGRAM
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/script_helpers.sh"
require_headless_options "$program"
[ -f "$(dirname "$program")/vgafractals-window.so" ] || skip "the program is built without its window"
clock=1000
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
source "$here/window/session.sh"
trap cleanup EXIT

start_xvfb || skip "Xvfb cannot start"
find_pil_python
python=$pil_python
[ -n "$python" ] || skip "no python3 with Pillow to compare the pictures"
have_video=""
[ -f "$(dirname "$program")/vgafractals-video.so" ] && command -v ffmpeg >/dev/null && have_video=1

# The keys of a recording up to (not including) its last occurrence of TEXT, on one line,
# without the comments.
recorded_before() {
  local all
  all=$(grep -v '^#' "$1" | tr -d '\n')
  printf '%s' "${all%"$2"*}"
}

# The snapped NAME.png must be the headless screen of SCRIPT, at factor 1 (with BOX, "L T R B",
# the zoom box drawn over it).
shows_file() {
  headless "$1-headless" "$2"
  if [ -n "${3:-}" ]; then  # with the zoom box at L T R B drawn over it
    "$python" "$here/window/box_overlay.py" "$work/$1.png" "$work/$1-headless.png" 1 $3 ||
      fail "$1: the window does not show the zoom box $3 over the screen of --keys '$2'"
  else
    "$python" "$here/window/compare.py" "$work/$1.png" "$work/$1-headless.png" 1 ||
      fail "$1: the window does not show the screen of --keys '$2'"
  fi
}

# Ends the program from the menu (Esc until there, then 4) and waits for it.
quit() {
  xdotool key Escape
  sleep 0.5
  xdotool key 4
  ends_with_0 "$1"
}

# --- Drawing in a given window: the root window, as a screensaver's -----------------------------
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
(cd "$work" && SDL_AUDIODRIVER=dummy exec "$program" --clock $clock --keys 2 --window-id "$root") \
  >"$work/stdout" 2>"$work/stderr" &
pid=$!
sleep 1
idle
xwd -silent -root >"$work/root.xwd" && convert "xwd:$work/root.xwd" "$work/root.png"
headless root-headless 2
# A 1600 x 1200 root shows the screen at twice its size, centred.
"$python" "$here/window/compare.py" "$work/root.png" "$work/root-headless.png" 2 ||
  fail "--window-id: the root window does not show the screen of --keys 2"
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
# XSCREENSAVER_WINDOW gives the window as well.
(cd "$work" && XSCREENSAVER_WINDOW=$((root)) SDL_AUDIODRIVER=dummy exec "$program" --clock 7 \
  --keys 3) >"$work/stdout" 2>"$work/stderr" &
pid=$!
sleep 1
idle
xwd -silent -root >"$work/saver.xwd" && convert "xwd:$work/saver.xwd" "$work/saver.png"
(cd "$headless_cwd" && "$program" --headless --clock 7 --keys 3 --screenshot "$work/saver-headless.png")
"$python" "$here/window/compare.py" "$work/saver.png" "$work/saver-headless.png" 2 ||
  fail "XSCREENSAVER_WINDOW: the root window does not show the screen of --keys 3"
kill "$pid"
wait "$pid" 2>/dev/null
pid=""

# A window that does not exist: a message, status 1.
status=0
timeout 20 env SDL_AUDIODRIVER=dummy "$program" --window-id 0x7fffff0 --keys 4 >/dev/null \
  2>"$work/nowindow.err" || status=$?
[ $status -eq 1 ] && grep -q "there is no window 0x7fffff0" "$work/nowindow.err" ||
  fail "--window-id of no window: status $status, $(cat "$work/nowindow.err")"

# With a window manager from here on, as on a desktop.
icewm >"$work/icewm.log" 2>&1 &
wm=$!
sleep 1

# --- A paced drawing, seen half-way and stopped by a key -----------------------------------------
# The Mandelbrot explorer's first view is some 145 000 points: at 20 000 a second, a key after
# two seconds comes in its second pass.
launch dummy --scale 1 --pace 20000 --keys 2 --record "$work/stopped.txt"
sleep 2
snap growing
xdotool key x
sleep 1
snap stopped
headless first-view 2
"$python" "$here/window/compare.py" "$work/growing.png" "$work/first-view.png" 1 >/dev/null 2>&1 &&
  fail "at 20 000 points a second the first view was complete after two seconds"
quit "a stopped paced drawing"
script=$(recorded_before "$work/stopped.txt" "<Esc>")
after=$(sed -n 's/.*<after \([0-9]*\)>x.*/\1/p' <<<"$script")
if [ -z "$after" ] || [ "$after" -lt 20000 ] || [ "$after" -gt 120000 ]; then
  fail "the key did not stop the paced drawing half-way: '$script'"
else
  shows_file stopped "$script" "24 3 615 456"  # the x then opens the zoom box
fi

# --- F5, F6, F7 ---------------------------------------------------------------------------------
# From full speed F6 starts at 100 000 points a second, F5 halves it twice: 25 000. The first
# view then takes some six seconds; F7 finishes it at once.
start dummy --scale 1
press F6 F5 F5
sleep 3.2  # the line naming the pace is gone
xdotool key 2
sleep 1.5
snap slow
"$python" "$here/window/compare.py" "$work/slow.png" "$work/first-view.png" 1 >/dev/null 2>&1 &&
  fail "at 25 000 points a second (F6 F5 F5) the first view was complete after 1.5 s"
xdotool key F7
sleep 3.5  # the line naming the pace is gone
shows full-speed 2 1
quit "F5, F6, F7"

# --- --auto ---------------------------------------------------------------------------------------
# A second at the menu, then a second after each picture is complete: 1, then Space after Space.
# The third picture's title shows that 1 and two Spaces were typed.
launch dummy --scale 1 --auto 1 --record "$work/auto.txt"
titles_seen 3 "vgafractals — Mixed show: [^ ]+"
"$python" "$here/window/close_window.py" "$window"
ends_with_0 "--auto"
keys=$(grep -v '^#' "$work/auto.txt" | tr -d '\n' | sed 's/<clock [0-9]*>//g')
[[ "$keys" =~ ^1(<Space>|\ ){2,} ]] || fail "--auto 1 typed '$keys', not 1 and Spaces"

# --- The autopilot (F4) and its recording -------------------------------------------------------
start dummy --scale 1 --keys 2 --record "$work/autopilot.txt"
xdotool key F4
# Two zooms, each a title of its own after the first view's.
titles_seen 3 "vgafractals — Mandelbrot explorer, zoom [^ ]+x"
xdotool key F4
sleep 1
idle
# The autopilot may have stopped with its zoom box open, which the window draws in its overlay:
# Enter, Enter and Space end where the explorer draws a region in every case (a picture: the box
# opened and accepted; an open box: accepted, the second Enter ignored; accepted: both ignored).
xdotool key --delay 100 Return Return space
idle
sleep 3  # the line saying the autopilot is off is gone
snap autopilot
quit "the autopilot"
script=$(recorded_before "$work/autopilot.txt" "<Esc>")
# Two of the autopilot's zooms, and the one that Enter, Enter and Space may make.
[[ "$script" == *"<Enter><Space>"*"<Enter><Space>"*"<Enter>"*"<Space>"* ]] ||
  fail "the autopilot's recording has not two zooms: '$script'"
shows_file autopilot "$script"

# --- Colour cycling (F3), F12 while it runs, and a video of the session -------------------------
video=()
[ -n "$have_video" ] && video=(--video "$work/session.mkv" --video-scale 1)
start dummy --scale 1 --keys 2 "${video[@]}"
xdotool key F3
# The colours turn: looks at the window come until one shows the screen in turned colours (they
# pass the standard ones again every 15 frames, and a loaded machine may take its time).
turned_look() {
  snap cycling
  "$python" "$here/window/turned_colours.py" "$work/cycling.png" "$work/first-view.png" >/dev/null
}
within 60 turned_look || fail "F3: the colours do not turn"
xdotool key F12
f12_shot() {
  shot=$(cd "$work/cwd" && ls vgafractals-*.png 2>/dev/null | head -n1)
  [ -n "$shot" ]
}
within 60 f12_shot || fail "F12 while the colours turn wrote no screenshot"
[ -n "$shot" ] && "$python" "$here/window/compare.py" "$work/cwd/$shot" "$work/first-view.png" 1 ||
  fail "the F12 screenshot taken while the colours turn is not the screen in its colours"
xdotool key F3
# The colours back, and the line about the screenshot gone; then the window stays so: of looks
# over most of a second (some 15 frames or more), none shows the colours turned.
plain_look() {
  snap cycle-stopped
  "$python" "$here/window/compare.py" "$work/cycle-stopped.png" "$work/first-view.png" 1 \
    >/dev/null 2>&1
}
within 60 plain_look
for look in 1 2 3 4 5; do
  sleep 0.13
  shows cycle-stopped 2 1
done
xdotool key Escape
sleep 0.5
xdotool key 4
# The video's last frames are still being encoded: the program ends once they are written.
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
ends_with_0 "colour cycling and a video"
if [ -n "$have_video" ]; then
  headless menu-headless ""
  "$python" - "$work" <<'PY' || fail "the video of the session"
import subprocess, sys
from PIL import Image
work = sys.argv[1]
subprocess.run(["ffmpeg", "-v", "error", "-i", f"{work}/session.mkv", f"{work}/frame-%04d.png"],
               check=True)
import glob
frames = sorted(glob.glob(f"{work}/frame-*.png"))
view = Image.open(f"{work}/first-view.png")
menu = Image.open(f"{work}/menu-headless.png").convert("RGB")
rgb_of = lambda im: im.convert("RGB")
index = view.tobytes()
plain, turned = rgb_of(view).tobytes(), 0
seen = 0
for name in frames:
    rgb = Image.open(name).convert("RGB").tobytes()
    if rgb == plain:
        seen += 1
        continue
    # A frame in turned colours: each colour number shown in one colour, not all its own.
    shown = {}
    for i in range(0, len(index), 97):
        shown.setdefault(index[i], set()).add(rgb[3 * i:3 * i + 3])
    if all(len(c) == 1 for c in shown.values()) and rgb != plain:
        turned += 1
if len(frames) < 30 or seen == 0 or turned == 0:
    sys.exit(f"{len(frames)} frames, {seen} of the first view, {turned} in turned colours")
if Image.open(frames[-1]).convert("RGB").tobytes() != rgb_of(menu).tobytes():
    sys.exit("the last frame is not the menu the session ended on")
PY
fi

[ $failures -eq 0 ] || exit 1
echo "watching the window: all checks passed"
