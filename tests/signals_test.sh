#!/bin/bash
# SIGINT, SIGTERM and SIGHUP end a run as closing the window does: the drawing stops, the
# --record file and the --screenshot are written, no poster is made (one being drawn is
# abandoned), no temporary file stays, and the status is 128 + the signal after one line that
# says why; a second signal ends the run at once. In the window too, and a write to a pipe that
# nobody reads does not keep the window from closing.
#
# usage: signals_test.sh PROGRAM
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/script_helpers.sh"
require_headless_options "$program"

# Under an emulator every wait below may take this many times longer.
scale=${VF_TEST_TIMEOUT_SCALE:-1}
work=$(mktemp -d)
xvfb=""
pid=""
holder=""
cleanup() {
  for p in $pid $holder $xvfb; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the program in folder DIR (made if needed) with the remaining arguments, in the
# background: `pid`; its standard error goes to DIR/err.
start_in() {
  local dir=$work/$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && exec "$program" "$@") >"$dir/out" 2>"$dir/err" &
  pid=$!
}

# Waits for the program to end (at most 60 s, times the scale): `status`.
ended() {
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt $((600 * scale)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the program did not end"; }
  wait "$pid"
  status=$?
  pid=""
}

# The run in DIR ended by signal NAME (number N): its status, its one line, no temporary file.
ended_by() {
  local dir=$work/$1 name=$2 n=$3
  [ "$status" = $((128 + n)) ] || fail "$1: status $status, not $((128 + n))"
  [ "$(grep -c "$name" "$dir/err")" = 1 ] && grep -q "^vgafractals: $name (.*): ending the run" \
    "$dir/err" || fail "$1: not one line saying why: $(cat "$dir/err")"
  local left
  left=$(find "$dir" -name '*.tmp')
  [ -z "$left" ] || fail "$1: temporary files left: $left"
}

# A long drawing at 8192 x 8192, and a long poster after it: the signal comes during the
# drawing, the run keeps what it was asked to keep, and the recording replays to the same screen.
big=(--headless --size 8192x8192 --keys 3 --poster p.png --poster-scale 2)
# For the drawing: the first view, then a zoom twenty PgDn deep, some 2 s of drawing on 15 idle
# cores (the first view alone takes about half a second), so that 1 s in, one of them draws.
zoom='<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>'
start_in drawing --headless --size 8192x8192 --keys "3$zoom$zoom<Enter> " --poster p.png \
  --poster-scale 2 --record r.txt --screenshot s.png
# The explorer's drawing has begun once its worker threads (named vf-worker) have started, and
# goes on for some seconds after. Their names, not the number of threads, tell it: an emulator
# may add threads of its own. A machine of one core has no such threads: there the signal comes
# 1 s in.
if [ "$(nproc)" -gt 1 ]; then
  waited=0
  while ! grep -qsx vf-worker /proc/"$pid"/task/*/comm && kill -0 "$pid" 2>/dev/null &&
    [ $waited -lt $((1200 * scale)) ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
else
  sleep 1
fi
kill -INT "$pid"
ended
ended_by drawing SIGINT 2
[ -s "$work/drawing/s.png" ] || fail "no screenshot after SIGINT"
[ ! -e "$work/drawing/p.png" ] || fail "a poster was made after SIGINT"
# Where the signal came: in a drawing, at its next look at the keyboard (<close> after that many
# calls); or, if it came after the drawing's last look, at the key read that follows (the
# recording ends with the last key read, as a script ends at a read). The replay says the rest.
tail -n1 "$work/drawing/r.txt" | grep -qE '(<close>|>3|<PgDn>)$' ||
  fail "the recording does not end where the signal came: $(tail -n1 "$work/drawing/r.txt")"
(cd "$work/drawing" && "$program" --headless --size 8192x8192 --keys @r.txt \
  --screenshot replay.png) 2>"$work/drawing/replay.err" ||
  fail "the replay: $(cat "$work/drawing/replay.err")"
cmp -s "$work/drawing/s.png" "$work/drawing/replay.png" ||
  fail "the recording of a run ended by SIGINT replays to another screen"

# The signal while the poster is drawn: the poster is abandoned. The poster is written as it is
# drawn, so its temporary file beside p.png says that the drawing of the poster has begun.
start_in poster "${big[@]}" --record r.txt --screenshot s.png
waited=0
while ! compgen -G "$work/poster/.p.png.*.tmp" >/dev/null && kill -0 "$pid" 2>/dev/null &&
  [ $waited -lt $((1200 * scale)) ]; do
  sleep 0.05
  waited=$((waited + 1))
done
compgen -G "$work/poster/.p.png.*.tmp" >/dev/null ||
  fail "the poster's drawing was not seen to begin: $(ls -a "$work/poster")"
kill -TERM "$pid"
ended
ended_by poster SIGTERM 15
[ -s "$work/poster/s.png" ] && [ -s "$work/poster/r.txt" ] ||
  fail "SIGTERM during the poster: no screenshot or recording: $(ls "$work/poster")"
[ ! -e "$work/poster/p.png" ] || fail "a poster was made after SIGTERM"

# The signal while the poster's rows are written: a picture of the show is drawn again whole in
# a copy of the program and its rows then come to be written, so that the temporary file's first
# bytes (a buffer of them) say that the writing has begun. The run is tried again until a signal
# comes before it has ended by itself (which a fast machine may beat).
python3 - "$program" "$work/writing" <<'PY' || fail "a signal while the poster is written: $(cat "$work/writing.err")"
import glob, os, signal, subprocess, sys, time
program, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
command = [program, "--headless", "--clock", "7", "--keys", "1", "--poster", "p.png",
           "--poster-scale", "25", "--record", "r.txt", "--screenshot", "s.png"]
def writing():
    for name in glob.glob(os.path.join(work, ".p.png.*.tmp")):
        try:
            if os.stat(name).st_size > 0:
                return True
        except FileNotFoundError:
            pass
    return False
problems, caught = [], 0
for attempt in range(20):
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    run = subprocess.Popen(command, cwd=work, stderr=subprocess.PIPE)
    while run.poll() is None and not writing():
        time.sleep(0.001)
    run.send_signal(signal.SIGTERM)
    err = run.communicate()[1].decode()
    left = sorted(os.listdir(work))
    if run.returncode == 0:
        continue  # the run had ended by itself: the signal changed nothing
    caught += 1
    if run.returncode != 143 or "SIGTERM (" not in err:
        problems.append("status %d: %r" % (run.returncode, err))
    if left != ["r.txt", "s.png"]:
        problems.append("after SIGTERM while the poster is written the folder holds %s" % left)
    if caught == 3:
        break
if caught == 0:
    problems.append("the poster's writing was never seen before the run ended")
with open(work + ".err", "w") as f:
    f.write("\n".join(problems[:3]))
sys.exit(1 if problems else 0)
PY

# A second signal ends the run at once, whatever it is doing.
start_in twice "${big[@]}" --screenshot s.png
sleep 0.5
kill -HUP "$pid"
kill -HUP "$pid"
ended
[ "$status" = 129 ] || fail "two SIGHUPs: status $status, not 129"
[ -z "$(find "$work/twice" -name '*.tmp')" ] || fail "two SIGHUPs: temporary files left"

# A signal as the run ends by itself: either it ended the run (its status, its one line) or it
# came too late to end anything (status 0, no line), never the line with status 0. The signals
# are spread over the whole life of a short run.
python3 - "$program" "$work/late" <<'PY' || fail "a signal as the run ends: $(cat "$work/late.err")"
import os, signal, subprocess, sys, time
program, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
command = [program, "--headless", "--size", "1600x1200", "--keys", "3<Esc>4", "--screenshot", "s.png"]
start = time.monotonic()
subprocess.run(command, cwd=work, check=True, stderr=subprocess.DEVNULL)
length = time.monotonic() - start
problems = []
for i in range(60):
    run = subprocess.Popen(command, cwd=work, stderr=subprocess.PIPE)
    time.sleep(length * (0.4 + i / 50))
    run.send_signal(signal.SIGTERM)
    err = run.communicate()[1].decode()
    said = err.count("SIGTERM (")
    if (run.returncode, said) not in ((128 + 15, 1), (-15, 0), (0, 0)):
        problems.append("status %d with %d lines: %r" % (run.returncode, said, err))
with open(work + ".err", "w") as f:
    f.write("\n".join(problems[:3]))
sys.exit(1 if problems else 0)
PY

# A FIFO with no reader is refused at once.
mkdir -p "$work/fifo"
mkfifo "$work/fifo/s.png"
timeout 20 "$program" --headless --keys 4 --screenshot "$work/fifo/s.png" 2>"$work/fifo/err"
status=$?
[ $status = 1 ] && grep -q "no reader on the pipe" "$work/fifo/err" ||
  fail "a screenshot onto a FIFO with no reader: status $status, $(cat "$work/fifo/err")"

# --- In the window --------------------------------------------------------------------------
[ -f "$(dirname "$program")/vgafractals-window.so" ] || {
  echo "the program is built without its window: the window's part is left out"
  exit $((failures > 0))
}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "no Xvfb or xdotool: the window's part is left out"
  exit $((failures > 0))
}
start_xvfb || {
  echo "Xvfb cannot start: the window's part is left out"
  exit $((failures > 0))
}
find_pil_python
python=${pil_python:-python3}
# X and SDL libraries leave memory behind at exit that is not the program's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Starts the window in folder DIR with the remaining arguments and waits for it: `window`.
start_window() {
  local dir=$1
  shift
  SDL_AUDIODRIVER=dummy start_in "$dir" --clock 7 "$@"
  window=$(timeout 30 xdotool search --sync --name '^vgafractals' | head -n1)
  [ -n "$window" ] || { fail "no window for $dir: $(cat "$work/$dir/err")"; return 1; }
  timeout 10 xdotool windowfocus --sync "$window"
  sleep 0.5
}

# SIGTERM at the menu ends the window's run as closing it does, with the recording.
if start_window window --record r.txt --screenshot s.png; then
  xdotool key 1
  sleep 0.5
  kill -TERM "$pid"
  ended
  ended_by window SIGTERM 15
  [ -s "$work/window/s.png" ] && grep -q '^<clock ' "$work/window/r.txt" ||
    fail "the window ended by SIGTERM kept no screenshot or recording: $(ls "$work/window")"
fi

# A capture onto a pipe whose reader does not read: the window can still be closed, and the
# recording is kept.
mkfifo "$work/stuck.pcx"
"$python" - "$work/stuck.pcx" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)  # a reader that never reads, with a small pipe
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ
time.sleep(120)
PY
holder=$!
if start_window stuck --record r.txt; then
  xdotool key --delay 50 1 Tab
  xdotool type --delay 50 "$work/stuck"
  xdotool key Return
  sleep 1
  "$python" "$here/window/close_window.py" "$window"
  ended
  [ "$status" = 0 ] || fail "closing the window during a stuck capture: status $status"
  grep -q '<Tab>' "$work/stuck/r.txt" 2>/dev/null ||
    fail "closing the window during a stuck capture lost the recording"
  grep -q "the run was ended while the file was written" "$work/stuck/err" ||
    fail "the stuck capture did not say why it failed: $(cat "$work/stuck/err")"
fi

[ $failures = 0 ] && echo "signals: all checks passed"
exit $((failures > 0))
