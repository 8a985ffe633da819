# Shared by the tests/*_test.sh scripts, which source it.

# A failed check: said, and counted in `failures`.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Ends the script as skipped (exit 77, which CTest reports so) with the reason.
skip() {
  echo "skipped: $*"
  exit 77
}

# Skips unless PROGRAM knows the headless options (the command line may not be built yet).
require_headless_options() {
  local help
  help=$(timeout 20 "$1" --help 2>&1) || true
  grep -q -- '--screenshot' <<<"$help" || skip "the program takes no --headless/--screenshot yet"
}

# Sets pil_python to a python3 that has Pillow, or to "" when there is none (Debian's
# python3-pil goes with the system's python3, which may not be the first on the path).
find_pil_python() {
  local py
  pil_python=""
  for py in python3 /usr/bin/python3; do
    if "$py" -c 'import PIL' 2>/dev/null; then
      pil_python=$py
      return
    fi
  done
}

# Starts an X server on a display number of its own choosing (it writes the number to fd 3),
# with a screen of SIZE (default 1600x1200): sets `xvfb` to its process and exports DISPLAY.
# Needs `work`, a folder for its files. False when it does not start.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1600x1200}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n1 "$work/display")"
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}
