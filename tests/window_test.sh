#!/bin/bash
# The window in a real X server (Xvfb): keys typed with xdotool, the window's pixels read back
# from the server and compared, pixel for pixel after scaling down, with what a headless run of
# the same keys and clock shows; typing a file name for a capture, the bell, the F12 screenshot,
# resizing the window, and closing it (also while it draws, and with a server that is late with the
# program's second connection). Before the X server starts: the window's module, loaded only when a
# window opens, and what happens when it, SDL or a display is missing. Then what the window adds
# over the screen, which must never reach the screen itself: the title at each screen, the icon,
# the help card (F1), the messages after saves, the mouse over an explorer (its gestures type
# keys), the filtered picture of a window smaller than the screen, and --scale reduced to fit the
# display (with a window manager).
#
# usage: window_test.sh PROGRAM
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

source "$here/script_helpers.sh"
# The headless runs that the window is compared with need the command line's options.
require_headless_options "$program"
module=$(dirname "$program")/vgafractals-window.so
[ -f "$module" ] || skip "the program is built without its window"
clock=1000
# X and SDL libraries leave memory behind at exit that is not the program's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

source "$here/window/session.sh"
slow=""  # the display that makes the X server late with a second connection (run 4)

trap cleanup EXIT

# --- Without a window: SDL is not loaded, and a window that cannot open says why ---------------
# The program itself does not link SDL; a headless run and --version do not load it.
ldd "$program" | grep -q libSDL2 && fail "the program links SDL: $(ldd "$program" | grep libSDL2)"
for run in "--version" "--headless --keys 4"; do
  LD_DEBUG=libs "$program" $run >/dev/null 2>"$work/libs"
  grep -q 'calling init: .*libSDL2' "$work/libs" && fail "'$run' loads SDL"
done

# Runs the program with what it needs to open the window missing; it must end at once (well within
# 10 s) with status 1 and a message that names the cause and suggests --headless. ENV are
# variables for env, then the program's path and options.
refuses_window() {
  local cause=$1 expected=$2
  shift 2
  local start=$SECONDS status=0
  timeout 10 env "$@" --clock $clock >"$work/refused.out" 2>"$work/refused.err" </dev/null ||
    status=$?
  if [ $status -ne 1 ]; then
    fail "$cause: status $status, not 1 (after $((SECONDS - start)) s)"
  elif ! grep -q -- "$expected" "$work/refused.err" || ! grep -q -- "--headless" "$work/refused.err"
  then
    fail "$cause: the message does not say '$expected' and suggest --headless:"
    cat "$work/refused.err"
  fi
}

# No display: SDL would fall back to a driver that shows nothing, and the program would wait for
# keys nobody can type.
refuses_window "no display" "no display" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program"
# ... unless that driver is asked for: then the window is drawn where nobody sees it, and keys
# come from --keys.
status=0
timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy   "$program" --clock $clock --keys 4 >/dev/null 2>"$work/offscreen.err" || status=$?
[ $status -eq 0 ] || { fail "SDL_VIDEODRIVER=offscreen: status $status"; cat "$work/offscreen.err"; }

# The program without its module beside it (nor where an installation puts it): the window
# cannot open, headless runs work.
mkdir -p "$work/alone"
cp "$program" "$work/alone/"
alone=$work/alone/$(basename "$program")
refuses_window "no window module" "window module" "$alone"
status=0
(cd "$work/alone" && "$alone" --headless --keys 4 --screenshot alone.png) || status=$?
[ $status -eq 0 ] && [ -s "$work/alone/alone.png" ] ||
  fail "a headless run without the window module: status $status"

# SDL that cannot be loaded (a file in its name that is no library).
mkdir -p "$work/broken-sdl"
echo "not a library" >"$work/broken-sdl/libSDL2-2.0.so.0"
refuses_window "SDL that cannot be loaded" "cannot load the window module" \
  LD_LIBRARY_PATH="$work/broken-sdl" "$program"

if ! start_xvfb; then
  cat "$work/xvfb.log"
  skip "Xvfb cannot start"
fi
find_pil_python
python=$pil_python
[ -n "$python" ] || skip "no python3 with Pillow to compare the pictures"


# --- Run 1: factor 1, the menu and keys typed at it; no sound device -------------------------
start none-here --scale 1
shows menu "" 1
# An unknown key redraws the menu after a graphics restart.
press x
shows unknown-key "x" 1
# Up and PgDn are two codes each (0, then 72 or 81): four restarts, the menu stays.
press Up Next
shows cursor-keys "x<Up><PgDn>" 1
# F12 saves the screen as a PNG in the current folder. (F11, full screen, needs a window
# manager, which this X server lacks.)
press F12
# Snapped at once: the message lasts a few seconds, and a loaded machine's headless runs below
# may take that long.
snap f12-message
shot=$(cd "$work/cwd" && ls vgafractals-*.png 2>/dev/null | head -n1)
if [[ ! "$shot" =~ ^vgafractals-[0-9]{8}-[0-9]{6}\.png$ ]]; then
  fail "F12 wrote no screenshot named vgafractals-YYYYMMDD-HHMMSS.png: '$(ls "$work/cwd")'"
  cat "$work/stderr"
else
  headless f12-headless "x<Up><PgDn>"
  "$python" "$here/window/compare.py" "$work/cwd/$shot" "$work/f12-headless.png" 1 ||
    fail "the F12 screenshot differs from the screen"
  # The window says so for a few seconds, over the screen, which stays as it was.
  snapped_over f12-message "x<Up><PgDn>" 1 "message 'Saved $shot'"
  sleep 3.5
  shows f12-message-gone "x<Up><PgDn>" 1
fi
# F12 never replaces a file: with files under the names of this second and the next few, the
# screenshot takes the first free numbered name of its second. A minute of names is taken, so
# that the key lands among them on a machine however loaded.
kept=()
for s in $(seq 0 59); do
  name="$work/cwd/vgafractals-$(date -d "+$s seconds" +%Y%m%d-%H%M%S).png"
  [ -e "$name" ] || { echo kept >"$name" && kept+=("$name"); }
done
press F12
for name in "${kept[@]}"; do
  [ "$(cat "$name")" = kept ] || fail "F12 replaced the file $(basename "$name")"
done
numbered=$(cd "$work/cwd" && ls vgafractals-*-2.png 2>/dev/null)
[[ "$numbered" =~ ^vgafractals-[0-9]{8}-[0-9]{6}-2\.png$ ]] ||
  fail "F12 wrote no screenshot under the next free name: '$(ls "$work/cwd")'"
rm -f "${kept[@]}"
sleep 3.5  # the message about that screenshot ends
# Alt+N is 0, then 49: a restart, then '1', the mixed show.
press alt+n
script="x<Up><PgDn><0><49>"
shows alt-n "$script" 1
# Tab saves the picture under a name typed on the screen: Shift gives capitals; Alt+X is 0 and
# 45, which the entry ignores as an extended key (45 alone would type '-'); Backspace takes back
# the last character; Ctrl+M is 13 and ends the entry.
press Tab shift+a b alt+x 1 BackSpace 2
script="$script<Tab>Ab<0><45>1<BS>2"
shows name-entry "$script" 1
press ctrl+m
script="$script<13>"
shows_over capture-message "$script" 1 "message 'Saved Ab2.pcx (640 x 460)'"
sleep 3.5
shows captured "$script" 1
(cd "$headless_cwd" && "$program" --headless --clock $clock --keys "$script" >/dev/null 2>&1)
if [ ! -f "$work/cwd/Ab2.pcx" ]; then
  fail "the capture wrote no Ab2.pcx: '$(ls "$work/cwd")'"
elif ! cmp -s "$work/cwd/Ab2.pcx" "$headless_cwd/Ab2.pcx"; then
  fail "the capture's Ab2.pcx differs from the headless run's"
fi
press Escape
script="$script<Esc>"
shows show-left "$script" 1
press 2
shows mandelbrot "${script}2" 1
press Escape
script="${script}2<Esc>"
shows explorer-left "$script" 1

# A window of another shape: the largest whole factor that fits, centred, black around it; a
# window smaller than the screen shows it shrunk (factor 0).
for size in "1000 700 1" "1279 1000 1" "1400 1000 2" "1281 961 2" "500 300 0" "320 400 0"; do
  set -- $size
  xdotool windowmove "$window" 0 0 windowsize "$window" "$1" "$2"
  idle
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
  [ "$geometry" = "$1x$2" ] || fail "the window did not take the size $1x$2 (it is $geometry)"
  shows "resized-$1x$2" "$script" "$3"
done

# Closing the window ends the program at once, with status 0.
"$python" "$here/window/close_window.py" "$window"
ends_with_0 "closing the window"
# The bell after the capture: the character 7 on standard output (a file here, so it comes out
# when the program ends); without a sound device the tone is silent and the program went on.
grep -q $'\a' "$work/stdout" || fail "no bell (character 7) on standard output after the capture"

# --- Run 2: the default factor (the largest that fits the 1600 x 1200 desktop is 2), keys from
# --keys first, then the keyboard ---------------------------------------------------------------
start dummy --keys 1
shows keys-option "1" 2
# A capture with a sound device (SDL's silent one): the bell's tone is played.
press Tab z Return Escape
sleep 3.5  # the message about the capture ends
shows keys-then-keyboard "1<Tab>z<Enter><Esc>" 2
press 4
ends_with_0 "'4' at the menu"

# --- Run 3: ESC at the menu ends the program as '4' does --------------------------------------
start dummy --scale 2
shows scale-2 "" 2
press Escape
ends_with_0 "ESC at the menu"

# --- Run 5: a session recorded with the real clock replays headless ---------------------------
# Space and 'p' typed while pictures draw, a capture, a zoom typed while the Mandelbrot set
# draws, F9 for a poster, then the window closed: the recording, replayed headless, ends on the
# same screen with the same capture and the same poster.
recorded_clock=$clock
clock=""
start dummy --scale 1 --record "$work/session.txt" --screenshot "$work/session.png"
xdotool key --delay 15 1 space space p
idle
press Tab r e c Return Escape
xdotool key --delay 5 2 Next Next Next Return space
idle
press F9
poster=$(cd "$work/cwd" && ls vgafractals-poster-*.png 2>/dev/null | head -n1)
[[ "$poster" =~ ^vgafractals-poster-[0-9]{8}-[0-9]{6}\.png$ ]] ||
  fail "F9 wrote no poster named vgafractals-poster-YYYYMMDD-HHMMSS.png: '$(ls "$work/cwd")'"
"$python" "$here/window/close_window.py" "$window"
ends_with_0 "closing the recorded session"
clock=$recorded_clock
grep -q '<after ' "$work/session.txt" ||
  echo "note: no key of the recorded session came while a picture was drawing"
mkdir -p "$work/replay"
(cd "$work/replay" && "$program" --headless --size 640x480 --keys "@$work/session.txt" \
  --screenshot "$work/replay.png" --poster poster.png) >/dev/null 2>"$work/replay.err" ||
  fail "the replay of the recorded session: $(cat "$work/replay.err")"
cmp -s "$work/session.png" "$work/replay.png" ||
  fail "the replay of the recorded session ends on another screen"
cmp -s "$work/cwd/rec.pcx" "$work/replay/rec.pcx" ||
  fail "the replay of the recorded session captures another rec.pcx"
[ -n "$poster" ] && { cmp -s "$work/cwd/$poster" "$work/replay/poster.png" ||
  fail "the F9 poster differs from the replay's poster"; }

# --- Run 4: closing the window with an X server that is late with a second connection ---------
# SDL wakes its own event wait with an event sent to the window through a second connection. The
# close message arrives in that wait, so the wake-up is sent just before the program destroys the
# window, and a server that handles the two connections in the other order rejects it. The
# program must still end with status 0. A display in front of the server holds back the second
# connection's requests, so that the server sees them late.
"$python" "$here/window/slow_display.py" "${DISPLAY#:}" 0.2 >"$work/slow-display" 2>&1 &
slow=$!
for _ in $(seq 50); do
  [ -s "$work/slow-display" ] && break
  sleep 0.1
done
program_display=":$(head -n1 "$work/slow-display")"
start none-here --scale 1
"$python" "$here/window/close_window.py" "$window"
ends_with_0 "closing the window with a late X server"

# --- Run 5: the installed layout: the module in the library folder beside the program's --------
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$(dirname "$program")/CMakeCache.txt" 2>/dev/null)
if [ -n "$libdir" ]; then
  mkdir -p "$work/prefix/bin" "$work/prefix/$libdir/vgafractals"
  cp "$program" "$work/prefix/bin/"
  cp "$module" "$work/prefix/$libdir/vgafractals/"
  status=0
  timeout 30 env SDL_AUDIODRIVER=dummy "$work/prefix/bin/$(basename "$program")" --clock $clock \
    --keys 4 >/dev/null 2>"$work/installed.err" || status=$?
  [ $status -eq 0 ] || { fail "the installed layout: status $status"; cat "$work/installed.err"; }
fi

# --- Run 6: ALSA on a machine without a sound card, and the screenshot at the end ---------------
# The bell after a capture opens the audio device; where there is none the tone is silent and the
# sound library prints nothing. At the end --screenshot shows the last screen (the menu), as the
# headless run of the same keys does.
script="1<Tab>z<Enter><Esc>4"
mkdir -p "$work/alsa"
status=0
(cd "$work/alsa" && SDL_AUDIODRIVER=alsa timeout 60 "$program" --clock $clock --keys "$script" \
  --screenshot "$work/alsa/end.png") >"$work/alsa.out" 2>"$work/alsa.err" || status=$?
[ $status -eq 0 ] || fail "the run with ALSA: status $status"
grep -q 'ALSA' "$work/alsa.err" && { fail "ALSA printed on standard error:"; cat "$work/alsa.err"; }
grep -q $'\a' "$work/alsa.out" || fail "no bell (character 7) on standard output with ALSA"
headless alsa-headless "$script"
cmp -s "$work/alsa/end.png" "$work/alsa-headless.png" ||
  fail "the screenshot at the end of a window run differs from the headless run's"

# --- Run 7: closing the window while it draws a large screen --------------------------------------
# The program stops at its next look at the keys, on its own thread, and ends with status 0. The
# window is closed once its title says the explorer is there (the large menu before it may take
# seconds under a sanitizer); the recording then ends with the close at a look at the keys during
# the drawing, not at a key wait after it.
program_display=""
(cd "$work/cwd" && SDL_AUDIODRIVER=dummy exec "$program" --clock $clock --size 8192x8192 \
  --keys 3 --record "$work/large.txt") >"$work/stdout" 2>"$work/stderr" &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^vgafractals' | head -n1)
if [ -z "$window" ]; then
  fail "no window appeared for the large screen"
else
  explorer_title() {
    xprop -id "$window" _NET_WM_NAME 2>/dev/null | grep -q 'Hyperbolic cosine explorer'
  }
  within 120 explorer_title || fail "the large screen's title never named the explorer"
  "$python" "$here/window/close_window.py" "$window"
  # A bound for a program that would not end, not a measure: a loaded machine under
  # ThreadSanitizer takes seconds to leave a screen of 64 million pixels.
  ends_with_0 "closing the window while it draws" 120
  grep -v '^#' "$work/large.txt" | tr -d '\n' | grep -Eq '^<clock [0-9]+>3<after [0-9]+><close>$' ||
    fail "the large screen's window was not closed while it drew: $(grep -v '^#' "$work/large.txt")"
fi

# --- Run 8: the title, the icon, the help card, the mouse ---------------------------------------
program_display=""
start none-here --scale 1
titled "vgafractals — Menu"
xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (64 x 64)' ||
  fail "the window has no 64 x 64 _NET_WM_ICON"
# F1 shows the card over the screen; the screen stays: F12's PNG and the window without the card
# are the headless screen.
press F1
shows_over help-menu "" 1 "help card"
press F12
shot=$(cd "$work/cwd" && ls -t vgafractals-*.png 2>/dev/null | head -n1)
headless help-menu-headless ""
"$python" "$here/window/compare.py" "$work/cwd/$shot" "$work/help-menu-headless.png" 1 ||
  fail "the F12 screenshot with the help card shown differs from the screen"
sleep 3.5
press F1
shows help-off "" 1
# Keypad digits type digits with Num Lock on: keypad 1 is the mixed show.
press Num_Lock KP_1
titled_like "vgafractals — Mixed show: [a-z0-9]+:$((clock % 65536))"
press Num_Lock Tab
titled "vgafractals — Saving: type a name"
press Return
sleep 3.5
titled_like "vgafractals — Mixed show: [a-z0-9]+:$((clock % 65536))"
press Escape 2
titled "vgafractals — Mandelbrot explorer, zoom 1x"
script="1<Tab><Enter><Esc>2"
shows mouse-before "$script" 1
# A drag frames a box: the keys that bring the zoom box nearest to it are typed, and the window
# shows what those keys show.
{ read -r keys; read -r box; } < <("$python" "$here/window/mouse_keys.py" 639 459 150 100 400 300)
drag 150 100 400 300
script="$script$keys"
shows_box mouse-drag "$script" 1 "$box"
press F1
shows_over help-zoom-box "$script" 1 "help card"
press F1
# A drag from the open box; a click inside it is Enter, a click after that Space (draw).
{ read -r keys; read -r box; } < <("$python" "$here/window/mouse_keys.py" 639 459 200 120 300 200 $box)
drag 200 120 300 200
script="$script$keys"
shows_box mouse-drag-again "$script" 1 "$box"
click 250 160
script="$script<Enter>"
shows_box mouse-accepted "$script" 1 "$box"
click 250 160
script="$script "
shows mouse-zoomed "$script" 1
# The wheel away from the user shrinks the box (PgDn); back, grows it (PgUp).
xdotool mousemove --window "$window" 300 200 click 4 click 4 click 5
idle
script="$script<PgDn><PgDn><PgUp>"
shows_box mouse-wheel "$script" 1 "28 6 611 453"
press Escape
titled "vgafractals — Menu"

# --- Run 9: a window smaller than the screen shows all of it, filtered ------------------------
xdotool windowsize "$window" 700 400
idle
snap shrunk
headless shrunk-headless ""
"$python" "$here/window/compare_shrunk.py" "$work/shrunk.png" "$work/shrunk-headless.png" ||
  fail "the 700 x 400 window loses the menu's lines or text"
press 4
ends_with_0 "'4' at the menu"

# --- Run 10: with a window manager on a 1920 x 1080 display, --scale 9 opens a window that fits,
# its title bar on the display ------------------------------------------------------------------
if command -v icewm >/dev/null; then
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
  start_xvfb 1920x1080 || fail "the second X server does not start"
  icewm >"$work/icewm.log" 2>&1 &
  wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  start none-here --scale 9
  eval "$(xdotool getwindowgeometry --shell "$window")"
  frame_top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\3/p')
  if [ "$WIDTH" -gt 1920 ] || [ $((Y + HEIGHT)) -gt 1080 ] || [ $((Y - ${frame_top:-0})) -lt 0 ]; then
    fail "--scale 9 on 1920 x 1080: the window is ${WIDTH}x${HEIGHT} at $X,$Y (title bar ${frame_top:-?} high)"
  fi
  [ "$WIDTH" = 1280 ] || fail "--scale 9 on 1920 x 1080 gives a ${WIDTH}x${HEIGHT} window, not factor 2"
  grep -q -- '--scale 9 does not fit' "$work/stderr" || fail "no line on stderr about --scale 9"
  press 4
  ends_with_0 "'4' with a window manager"

  # --- Run 11: back and forward through the pictures (Alt+Left, Alt+Right, the mouse's back and
  # forward buttons), a new branch, and F8 keeping the session --------------------------------
  start none-here --scale 1
  press 1 space space
  press alt+Left
  shows history-back "1 " 1
  press alt+Left alt+Left
  shows history-first "1" 1
  titled_like "vgafractals — Mixed show: [a-z0-9]+:$((clock % 65536))"
  press alt+Right
  shows history-forward "1 " 1
  xdotool mousemove --window "$window" 100 100 click 8
  idle
  shows history-button-back "1" 1
  xdotool click 9
  idle
  shows history-button-forward "1 " 1
  # A key after going back: the path goes on from there, and there is nothing to go forward to.
  press alt+Left p alt+Right
  shows history-branch "1p" 1
  press F8
  session=$(cd "$work/cwd" && ls vgafractals-session-*.txt 2>/dev/null | head -n1)
  if [ -z "$session" ]; then
    fail "F8 kept no session"
  else
    grep -q "saved $session" "$work/stderr" || fail "F8: no line on stderr for $session"
    grep -q "back" "$work/cwd/$session" && fail "the kept session holds a move: $session"
    # The session replays headless to the picture on the screen.
    headless history-session "@$work/cwd/$session"
    "$python" "$here/window/compare.py" "$work/history-branch.png" "$work/history-session.png" 1 ||
      fail "the kept session does not replay to the window's picture"
  fi
  # After a capture the show's generator has ended; F9 still makes the poster of the picture.
  press Tab a Return F9
  # The poster is drawn in a copy of the process: its time is not the program's.
  poster=""
  for _ in $(seq 300); do
    poster=$(cd "$work/cwd" && ls vgafractals-poster-*.png 2>/dev/null | head -n1)
    [ -n "$poster" ] && grep -q "saved $poster" "$work/stderr" && break
    sleep 0.1
  done
  [ -n "$poster" ] || fail "F9 after a capture made no poster"
  grep -q "no poster" "$work/stderr" && fail "F9 after a capture: $(grep 'no poster' "$work/stderr")"
  press Escape 4
  ends_with_0 "the history in the window"

  # --- Run 12: the zoom box over the hyperbolic cosine explorer's speckled picture, at factor 2:
  # drawn over the screen's own box, past a side, grown past the screen, accepted; F12 saves the
  # screen with its own box only ------------------------------------------------------------------
  start none-here --scale 2
  press 3 Right
  script="3<Right>"
  shows_box cosh-box "$script" 2 "28 3 619 456"
  press F12
  shot=$(cd "$work/cwd" && ls -t vgafractals-*.png 2>/dev/null | head -n1)
  headless cosh-box-f12 "$script"
  "$python" "$here/window/compare.py" "$work/cwd/$shot" "$work/cosh-box-f12.png" 1 ||
    fail "the F12 screenshot with the zoom box shown differs from the screen"
  sleep 3.5  # the message about the screenshot ends
  for _ in $(seq 10); do press Left; script="$script<Left>"; done
  shows_box cosh-box-left "$script" 2 "-12 3 579 456"
  for _ in $(seq 12); do press Prior; script="$script<PgUp>"; done
  shows_box cosh-box-grown "$script" 2 "-60 -33 627 492"
  press Return
  script="$script<Enter>"
  shows_box cosh-box-accepted "$script" 2 "-60 -33 627 492"
  press Escape
  shows cosh-box-left-for-menu "$script<Esc>" 2
  press 4
  ends_with_0 "'4' after the zoom box"
else
  echo "no icewm: the --scale check with a window manager is left out"
fi

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "window test passed"
