#!/usr/bin/env bash
# `make build` (and so `make run`) configures a build of the program alone: it must configure
# without GoogleTest or Google Benchmark, and make no test, benchmark, icon or manual-page
# target. The configure line is the one the Makefile runs.
# Usage: program_only_test.sh PROGRAM. Exit 77 (skipped) in a sanitizer build folder (the
# check is of the sources, once is enough) or without make.
set -uo pipefail
program=$(realpath "$1")
build=$(dirname "$program")
source_dir=$(realpath "$(dirname "$(realpath "$0")")/..")

source "$(dirname "$(realpath "$0")")/script_helpers.sh"
command -v make >/dev/null || skip "make is not installed"
grep -q '^VF_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null &&
  skip "checked in the release build folder"

work=$(mktemp -d /tmp/vfprogramXXXXXX)
trap 'rm -rf "$work"' EXIT

configure=$(make -s -n -C "$source_dir" build RELEASE="$work/build" | grep '^cmake -S ')
[ -n "$configure" ] || { echo "FAIL make -n build shows no configure line"; exit 1; }
echo "make build configures: $configure"
# The packages the tests and benchmarks need are looked for only when they are built.
configure=${configure%>/dev/null}
if ! (cd "$source_dir" && eval "$configure" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON) \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAIL the program alone does not configure without GoogleTest and Google Benchmark"
  exit 1
fi

targets=$(cmake --build "$work/build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
extra=$(grep -E '_test$|_bench$|^vf_icons$|^vf_docs$' <<<"$targets")
if [ -n "$extra" ]; then
  echo "FAIL the program-only build also makes:" $extra
  exit 1
fi
echo "ok   the program-only build makes:" $(grep -vE '^(all|clean|depend|edit_cache|rebuild_cache|install.*|list_install_components|package.*|uninstall|.*\.(o|i|s))$' <<<"$targets")
