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
/usr/bin/python3 tests/web/page_test.py "$binary" "$page"
