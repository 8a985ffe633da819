#!/usr/bin/env bash
# Builds the web page and compares it in headless Chromium with the native program
# (page_test.py). Exits 77 (skipped) where emscripten, Chromium, chromedriver or Python's PIL
# is missing.
#   tests/web/page_test.sh NATIVE_BINARY PAGE_FOLDER
set -euo pipefail
binary=$(realpath "$1")
page=$2
cd "$(dirname "$0")/../.."
for tool in em++ emcmake chromium chromedriver; do
  if ! command -v "$tool" >/dev/null; then
    echo "page test skipped: no $tool here"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  echo "page test skipped: no PIL for /usr/bin/python3"
  exit 77
fi
"${MAKE:-make}" --no-print-directory web
# The page's real functions against the native program's, bit for bit (where the page's build
# had SLEEF's source: without it they are the C library's and differ in the last bits).
digest=build/web-build/real_digest.js native_digest=$(dirname "$binary")/tests/real_digest
if [ -f "$digest" ] && [ -x "$native_digest" ]; then
  # (This emscripten's loader reads the .wasm file with node's fetch, which takes no file names.)
  native_lines=$("$native_digest") page_lines=$(NODE_OPTIONS=--no-experimental-fetch node "$digest")
  if [ "$native_lines" != "$page_lines" ]; then
    echo "page test: the page's real functions differ from the native program's:"
    diff <(echo "$native_lines") <(echo "$page_lines") || true
    exit 1
  fi
  echo "page test: the page's real functions give the native program's bits"
else
  echo "page test: the real functions' digests not compared (no $digest or $native_digest)"
fi
/usr/bin/python3 tests/web/page_test.py "$binary" "$page"
