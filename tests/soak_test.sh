#!/usr/bin/env bash
# Soak: a few hundred random key scripts run headless across the whole program (menu, mixed
# show, explorers, captures with typed names). Every run must end by itself within the time
# limit, with status 0 and nothing on stderr but the captures' lines (a sanitizer build reports
# there and fails).
# Some runs meet what a user's system may hold: captures typed into a folder with a dot in its
# name and onto a pipe nobody reads (refused at once, with its line), a signal at a random moment
# (status 128 + the signal after its one line, the screenshot kept, no temporary file left), and
# scripts of random bytes (refused with one line and the pointer to --help, or run).
# Usage: soak_test.sh PROGRAM   (VF_SOAK_RUNS, VF_SOAK_SEED, VF_SOAK_TIMEOUT, VF_SOAK_JOBS tune it)
set -euo pipefail
program=$(realpath "$1")
runs=${VF_SOAK_RUNS:-200}
seed=${VF_SOAK_SEED:-1987}
limit=${VF_SOAK_TIMEOUT:-30}
jobs=${VF_SOAK_JOBS:-4}

work=$(mktemp -d /tmp/vfsoak.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Each run N gets work/N.args (clock and size) and work/N.keys (the script), from a fixed seed.
python3 - "$work" "$runs" "$seed" <<'PY'
import random, re, sys
work, runs, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
# (weight, key) for every key some screen acts on, and a few it ignores.
keys = ([(10, "1"), (6, "2"), (6, "3"), (1, "4"), (4, "<Esc>"), (10, "<Space>"), (5, "<Tab>"),
         (6, "<Enter>"), (8, "p"), (2, "P"), (2, "<BS>"), (1, "<0><49>"), (1, "<lt>"),
         (1, "<255>"), (1, "<0>"), (1, "0"), (1, "9")] +
        [(3, k) for k in ("<Up>", "<Down>", "<Left>", "<Right>", "<PgUp>", "<PgDn>")] +
        [(1, k) for k in ("<Home>", "<End>", "<Ins>", "<Del>", "<F1>", "<F10>")] +
        [(4, "letter")])
population = [k for _, k in keys]
weights = [w for w, _ in keys]
sizes = ["640x480"] * 14 + ["320x320", "800x600", "1024x768", "333x517"]

def name():
    # A capture's file name: letters and digits, sometimes corrected with Backspace, sometimes in
    # a folder with a dot in its name, now and then the pipe that nobody reads.
    if rng.random() < 0.05:
        return "fifo<Enter>"
    typed = "c" + "".join(rng.choice(letters + "0123456789") for _ in range(rng.randint(0, 7)))
    if rng.random() < 0.3:
        typed = "sub.d/" + typed
    if rng.random() < 0.3:
        typed += rng.choice(letters) + "<BS>"
    return typed + rng.choice(["<Enter>", "<Enter>", "<Tab>"])

def after():
    # Pressed while drawing, after a short, a medium or a long part of the picture.
    return "<after %d>" % rng.choice([rng.randint(0, 20), rng.randint(0, 2000),
                                       rng.randint(0, 60000)])

total = 0
for n in range(runs):
    script = []
    for _ in range(rng.randint(150, 400)):
        key = rng.choices(population, weights)[0]
        if key == "letter":
            key = rng.choice(letters)
        if rng.random() < 0.8:
            key = after() + key
        script.append(key)
        if key.endswith("<Tab>") and rng.random() < 0.7:
            script.append(name())
    # One run in eight ends by a signal, one in sixteen reads a script of random bytes.
    mode = "keys -"
    if n % 8 == 7:
        mode = "signal %s %.2f" % (rng.choice(["INT", "TERM", "HUP"]), rng.uniform(0.02, 0.8))
    elif n % 16 == 3:
        mode = "bytes -"
        script = [bytes(rng.randrange(256) for _ in range(rng.randint(0, 4000))).decode("latin-1")]
    with open("%s/%03d.args" % (work, n), "w") as f:
        f.write("%d %s %s\n" % (rng.randint(0, 2**31), rng.choice(sizes), mode))
    text = "".join(script)
    # Keys typed: every item but <after N>.
    total += sum(1 for item in re.findall(r"<[^>]*>|.", text, re.S) if not item.startswith("<after"))
    with open("%s/%03d.keys" % (work, n), "w", encoding="latin-1") as f:
        f.write(text)
with open("%s/keys.count" % work, "w") as f:
    f.write("%d\n" % total)
PY

# What a run may say on stderr: each capture written, one onto the pipe refused, and one into a
# folder that keys typed before its name made one that does not exist.
expected_lines='^vgafractals: (saved [^/]*(sub\.d/[^/]*)?\.pcx \([0-9]+ x [0-9]+\)|cannot create fifo\.pcx: no reader on the pipe|cannot create [^/]*/[^/]*\.pcx: No such file or directory)$'

# Waits until the program under timeout PID has blocked signal number N, which it then takes in
# its own thread. The signal's moment counts from there: one sent while the program is still
# loading would end it by the default action, with no line and no screenshot, which proves
# nothing about the program. Under a loaded machine that start can take longer than the delay.
program_blocks() {
  local child mask _
  for _ in $(seq 1 1000); do
    # A run that has already ended has nothing to wait for (and its number must not be taken by
    # this loop's own children before the caller's wait has read its status).
    kill -0 "$1" 2>/dev/null || return 0
    child=$(pgrep -P "$1" | head -n1) || true
    if [ -n "$child" ] && [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$program" ]; then
      mask=$(sed -n 's/^SigBlk:[[:space:]]*//p' "/proc/$child/status" 2>/dev/null) || true
      [ -n "$mask" ] && (((16#$mask >> ($2 - 1)) & 1)) && return 0
    fi
    sleep 0.01
  done
}

run_one() {
  local keys_file=$1 id clock size mode sig delay status=0 why=""
  id=$(basename "$keys_file" .keys)
  read -r clock size mode sig delay <"$work/$id.args"
  mkdir "$work/run$id"
  cd "$work/run$id"  # captures land here
  mkdir sub.d
  mkfifo fifo.pcx
  local command=("$program" --headless --clock "$clock" --size "$size" --keys "@$keys_file"
                 --screenshot shot.png)
  if [ "$mode" = signal ]; then
    # In the foreground: timeout would pass the signal on to the program's group as well, a
    # second signal that ends the run at once.
    timeout --foreground -k 5 "$limit" "${command[@]}" >stdout 2>stderr &
    local pid=$!
    program_blocks "$pid" "$(kill -l "$sig")"
    sleep "$delay"
    kill -"$sig" "$pid" 2>/dev/null
    wait "$pid" || status=$?
    local n
    n=$(kill -l "$sig")
    if [ "$status" -eq $((128 + n)) ]; then
      grep -q "^vgafractals: SIG$sig (.*): ending the run" stderr || why="no line saying why"
      sed -i "/^vgafractals: SIG$sig (/d" stderr
      [ -s shot.png ] || why="no screenshot after SIG$sig"
      status=0
    elif [ "$status" -ne 0 ]; then
      why="exit status $status after SIG$sig"
    fi
  else
    timeout -k 5 "$limit" "${command[@]}" >stdout 2>stderr || status=$?
    if [ "$mode" = bytes ] && [ "$status" -eq 2 ]; then
      [ "$(wc -l <stderr)" = 2 ] && [ "$(tail -n1 stderr)" = "Try 'vgafractals --help'." ] ||
        why="a refused script not said in one line and the pointer to --help"
      : >stderr
      status=0
    fi
  fi
  [ -n "$(find . -name '*.tmp')" ] && why="temporary files left: $(find . -name '*.tmp')"
  [ "$status" -ne 0 ] && [ -z "$why" ] && why="exit status $status"
  [ "$status" -eq 124 ] && why="no end within ${limit}s"
  [ -z "$why" ] && grep -vqE "$expected_lines" stderr && why="stderr"
  if [ -n "$why" ]; then
    {
      echo "FAILED run $id ($why, $mode $sig $delay):"
      echo "  ${command[*]}"
      sed 's/^/  | /' stderr | head -40
    } >"$work/failed$id.txt"
    return 1
  fi
  cd "$work"
  rm -rf "$work/run$id"
}
export -f run_one program_blocks
export program work limit expected_lines

start=$SECONDS
failed=0
ls "$work"/[0-9]*.keys | xargs -P "$jobs" -n 1 bash -c 'run_one "$0"' || failed=1
shopt -s nullglob
reports=("$work"/failed*.txt)
# The first few failures in full; the count says how many there were.
[ ${#reports[@]} -gt 0 ] && cat "${reports[@]:0:5}" >&2
echo "soak: $runs runs of $(<"$work/keys.count") keys, ${#reports[@]} failed, $((SECONDS - start)) s"
exit "$failed"
