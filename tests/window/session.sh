# Shared by the tests that run the window in an X server (Xvfb), which source it after setting
# `program`, `here` and `clock`: a work folder removed at the end with every process started,
# the X server, the program started and driven with xdotool, its window read back and compared
# with headless runs of the same keys.
work=$(mktemp -d)
xvfb=""
program_display=""  # the display the program uses, when not the X server's own
pid=""
wm=""  # the window manager, when one runs
# Headless runs work in a folder of their own: the captures they make are written to the current
# folder, and must neither litter the folder the test was started in nor mix with the window's.
headless_cwd=$work/headless-cwd
mkdir -p "$headless_cwd"

cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "${slow:-}" ] && kill "$slow" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

# fail and start_xvfb come from tests/script_helpers.sh, sourced before this file.

# CPU time (clock ticks) the program has used so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null
}

# Waits until the program has finished reacting: its CPU time stands still for half a second
# (it then sleeps in the event wait; a program that spun there would never get here).
idle() {
  local last now still=0
  last=$(cpu_ticks)
  for _ in $(seq 1200); do
    sleep 0.1
    now=$(cpu_ticks)
    [ -z "$now" ] && return 1
    if [ "$now" = "$last" ]; then
      still=$((still + 1))
      [ $still -ge 5 ] && return 0
    else
      still=0
      last=$now
    fi
  done
  fail "the program did not come to rest"
  return 1
}

# Starts the program in the X server with SDL's sound driver AUDIO and the given options, and
# waits for its window (no longer than it takes to appear: a paced drawing never comes to rest).
launch() {
  local audio=$1
  shift
  mkdir -p "$work/cwd"
  (cd "$work/cwd" && DISPLAY=${program_display:-$DISPLAY} SDL_AUDIODRIVER=$audio \
    exec "$program" ${clock:+--clock $clock} "$@") >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --name '^vgafractals' | head -n1)
  if [ -z "$window" ]; then
    fail "no window appeared for: $*"
    cat "$work/stderr"
    exit 1
  fi
  timeout 10 xdotool windowfocus --sync "$window"
}

# The same, then waits until the program has finished reacting.
start() {
  launch "$@"
  idle
}

# Types keys (xdotool names) one at a time, each once the program has finished with the last.
press() {
  local key
  for key in "$@"; do
    xdotool key "$key"
    idle
  done
}

# The window's title (_NET_WM_NAME) must be TITLE.
titled() {
  local got
  got=$(title_now)
  [ "$got" = "$1" ] || fail "the title is '$got', not '$1'"
}

# The window's title now.
title_now() {
  xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# Waits (up to a minute) until the window has had COUNT different titles matching the extended
# regular expression PATTERN since the call: what a program going on by itself has reached, read
# from the window rather than guessed from the time a loaded machine takes.
titles_seen() {
  local count=$1 pattern=$2 got seen=" "
  for _ in $(seq 600); do
    got=$(title_now)
    if [[ "$got" =~ ^$pattern$ ]] && [[ "$seen" != *" $got "* ]]; then
      seen+="$got "
      count=$((count - 1))
      [ $count -le 0 ] && return 0
    fi
    sleep 0.1
  done
  fail "the window did not show $1 titles like '$pattern' within a minute (it showed:$seen)"
  return 1
}

# The title must match the extended regular expression PATTERN.
titled_like() {
  local got
  got=$(title_now)
  [[ "$got" =~ ^$1$ ]] || fail "the title is '$got', not like '$1'"
}

# Reads the window back from the X server.
snap() {
  xwd -silent -id "$window" >"$work/$1.xwd" && convert "xwd:$work/$1.xwd" "$work/$1.png"
}

# The screen after a headless run of SCRIPT.
headless() {
  (cd "$headless_cwd" && exec "$program" --headless --clock $clock --keys "$2" \
    --screenshot "$work/$1.png") >/dev/null 2>"$work/headless.err" || {
    fail "headless run of '$2'"
    cat "$work/headless.err"
  }
}

# The window must NOT show exactly what the headless run of SCRIPT shows (something is drawn over
# it), at FACTOR; WHAT says what should be over it.
shows_over() {
  snap "$1"
  snapped_over "$@"
}

# The same for a window snapped before as NAME.png (when what is over it lasts only a while).
snapped_over() {
  local name=$1 script=$2 factor=$3 what=$4
  headless "$name-headless" "$script"
  "$python" "$here/window/compare.py" "$work/$name.png" "$work/$name-headless.png" "$factor" \
    >/dev/null 2>&1 && fail "$name: no $what over the screen of --keys '$script'"
}

# Drags the mouse with the left button from window point (X0, Y0) to (X1, Y1).
drag() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  xdotool mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2))
  xdotool mousemove --window "$window" "$3" "$4" mouseup 1
  idle
}

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  idle
}

# The window must show what the headless run of SCRIPT shows, at FACTOR.
shows() {
  local name=$1 script=$2 factor=$3
  snap "$name"
  headless "$name-headless" "$script"
  "$python" "$here/window/compare.py" "$work/$name.png" "$work/$name-headless.png" "$factor" ||
    fail "$name: the window does not show the screen of --keys '$script'"
}

# The window must show what the headless run of SCRIPT shows, at FACTOR, with the zoom box at
# L T R B (and THICKNESS) drawn over it: white over the screen's own box, edged in black, and
# marks at the sides the box reaches past (tests/window/box_overlay.py).
shows_box() {
  local name=$1 script=$2 factor=$3 box=$4
  snap "$name"
  headless "$name-headless" "$script"
  "$python" "$here/window/box_overlay.py" "$work/$name.png" "$work/$name-headless.png" "$factor" \
    $box || fail "$name: the window does not show the zoom box $box over the screen of --keys '$script'"
}

# Waits up to SECONDS (default 10) for the program to end and sets `status` to its exit status
# ("running" when it does not end).
ended() {
  for _ in $(seq $((${1:-10} * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    status="running"
    return
  fi
  wait "$pid"
  status=$?
  pid=""
}

# Runs COMMAND... every tenth of a second until it succeeds, for at most SECONDS: its status.
# For what the window comes to show in its own time (a frame, a line that goes).
within() {
  local tries=$(($1 * 10))
  shift
  for (( ; tries > 0; tries--)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the program to end (at most SECONDS, default 10); a failure, with what the program
# wrote on standard error, unless its status is 0. WHAT names the run.
# usage: ends_with_0 WHAT [SECONDS]
ends_with_0() {
  ended "${2:-10}"
  if [ "$status" != "0" ]; then
    fail "$1: the program's status is $status, not 0"
    cat "$work/stderr"
  fi
}
