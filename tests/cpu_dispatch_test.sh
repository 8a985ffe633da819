#!/usr/bin/env bash
# The C library picks builds of its functions for the processor at run time; the pictures must
# not follow it. The screens of scripts/screens.sh, drawn with the C library's dispatch held to
# an x86-64 without AVX, AVX2, FMA and AVX-512, are the same bytes as without the restriction.
# Usage: cpu_dispatch_test.sh PROGRAM (VF_PLAIN_SCREENS: a folder of its plain screens). Exit 77 (skipped) off x86-64, in a sanitizer build folder
# (a release build checks it) or where the C library takes no such setting.
set -uo pipefail
program=$(realpath "$1")
build=$(dirname "$program")
source_dir=$(realpath "$(dirname "$(realpath "$0")")/..")

source "$(dirname "$(realpath "$0")")/script_helpers.sh"
[ "$(uname -m)" = x86_64 ] || skip "not an x86-64 machine"
kind=$(file -L "$program" 2>/dev/null || true)
grep -q 'x86-64' <<<"$kind" || skip "the program is not built for x86-64"
grep -Eq '^VF_(SANITIZE|TSAN):BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null &&
  skip "checked in the release build folder"
libc=$(ldd --version 2>&1 || true)
grep -qi 'glibc\|gnu libc' <<<"$libc" || skip "not the GNU C library"

work=$(mktemp -d /tmp/vfdispatchXXXXXX)
trap 'rm -rf "$work"' EXIT
# The setting's current spelling: the older -AVX2_Usable is ignored without a word.
restricted=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX,-AVX512F
# The plain screens: rendered once for several tests (VF_PLAIN_SCREENS), or here.
plain=${VF_PLAIN_SCREENS:-$work/plain}
[ -d "$plain" ] || "$source_dir/scripts/screens.sh" "$program" "$plain" 2>/dev/null
GLIBC_TUNABLES=$restricted "$source_dir/scripts/screens.sh" "$program" "$work/restricted" \
  2>/dev/null
if "$source_dir/scripts/compare-screens.sh" "$plain" "$work/restricted"; then
  echo "ok the screens under GLIBC_TUNABLES=$restricted are the plain ones"
else
  echo "FAIL screens differ under GLIBC_TUNABLES=$restricted"
  exit 1
fi
