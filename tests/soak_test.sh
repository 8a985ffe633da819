#!/usr/bin/env bash
# Soak: a few hundred random key scripts run headless across the whole program (menu, mixed
# show, explorers, captures with typed names). Every run must end by itself within the time
# limit, with status 0 and nothing on stderr but the captures' lines (a sanitizer build reports
# there and fails).
# Usage: soak_test.sh PROGRAM   (VF_SOAK_RUNS, VF_SOAK_SEED, VF_SOAK_TIMEOUT, VF_SOAK_JOBS tune it)
set -euo pipefail
program=$(realpath "$1")
runs=${VF_SOAK_RUNS:-200}
seed=${VF_SOAK_SEED:-1987}
limit=${VF_SOAK_TIMEOUT:-30}
jobs=${VF_SOAK_JOBS:-4}

# No dot in the folder: a capture cuts its file name at the first dot.
work=$(mktemp -d /tmp/vfsoakXXXXXX)
trap 'rm -rf "$work"' EXIT

# Each run N gets work/N.args (clock and size) and work/N.keys (the script), from a fixed seed.
python3 - "$work" "$runs" "$seed" <<'PY'
import random, sys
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
    # A capture's file name: letters and digits, sometimes corrected with Backspace.
    typed = "c" + "".join(rng.choice(letters + "0123456789") for _ in range(rng.randint(0, 7)))
    if rng.random() < 0.3:
        typed += rng.choice(letters) + "<BS>"
    return typed + rng.choice(["<Enter>", "<Enter>", "<Tab>"])

def after():
    # Pressed while drawing, after a short, a medium or a long part of the picture.
    return "<after %d>" % rng.choice([rng.randint(0, 20), rng.randint(0, 2000),
                                       rng.randint(0, 60000)])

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
    with open("%s/%03d.args" % (work, n), "w") as f:
        f.write("%d %s\n" % (rng.randint(0, 2**31), rng.choice(sizes)))
    with open("%s/%03d.keys" % (work, n), "w") as f:
        f.write("".join(script))
PY

run_one() {
  local keys_file=$1 id clock size keys status=0
  id=$(basename "$keys_file" .keys)
  read -r clock size <"$work/$id.args"
  keys=$(<"$keys_file")
  mkdir "$work/run$id"
  cd "$work/run$id"  # captures land here
  timeout -k 5 "$limit" "$program" --headless --clock "$clock" --size "$size" --keys "$keys" \
    --screenshot shot.png >stdout 2>stderr || status=$?
  # Each capture written says so; anything else on stderr is a failure.
  grep -Ev '^vgafractals: saved [^/]*\.pcx \([0-9]+ x [0-9]+\)$' stderr >unexpected || true
  if [ "$status" -ne 0 ] || [ -s unexpected ]; then
    local why="exit status $status"
    [ "$status" -eq 124 ] && why="no end within ${limit}s"
    {
      echo "FAILED run $id ($why):"
      echo "  $program --headless --clock $clock --size $size --keys '$keys'"
      sed 's/^/  | /' unexpected | head -40
    } >"$work/failed$id.txt"
    return 1
  fi
  cd "$work"
  rm -rf "$work/run$id"
}
export -f run_one
export program work limit

start=$SECONDS
failed=0
ls "$work"/*.keys | xargs -P "$jobs" -n 1 bash -c 'run_one "$0"' || failed=1
shopt -s nullglob
reports=("$work"/failed*.txt)
# The first few failures in full; the count says how many there were.
[ ${#reports[@]} -gt 0 ] && cat "${reports[@]:0:5}" >&2
echo "soak: $runs runs, ${#reports[@]} failed, $((SECONDS - start)) s"
exit "$failed"
