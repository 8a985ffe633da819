# Shared by the tests/*_test.sh scripts, which source it.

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
