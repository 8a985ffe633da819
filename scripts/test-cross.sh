#!/usr/bin/env bash
# Builds the headless program and its tests for 64-bit ARM with Debian's cross compiler, runs
# the tests under qemu-user, and compares the screens of scripts/screens.sh (show pictures of
# every generator, both explorers with deep zooms) with those of the native program.
#   scripts/test-cross.sh NATIVE_PROGRAM
# Exit status 1 when a test fails or a screen differs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath "$1")
jobs=${JOBS:-$(nproc)}
build=$root/build/aarch64
gtest=$root/build/googletest-aarch64
toolchain=$root/cmake/toolchains/aarch64-linux-gnu.cmake
"$root/scripts/install-deps.sh" cross || exit 1
[ -f "$gtest/lib/libgtest.a" ] || "$root/scripts/googletest.sh" "$toolchain" "$gtest" || exit 1
cmake -S "$root" -B "$build" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DVF_WINDOW=OFF -DVF_BUILD_BENCH=OFF \
  -DVF_DATA=OFF -DCMAKE_PREFIX_PATH="$gtest" >/dev/null || exit 1
cmake --build "$build" -j "$jobs" || exit 1
status=0
# No X server for the window test; the emulated program runs some ten times slower than a native
# one, so the soak test's time limit per run is raised.
VF_SOAK_TIMEOUT=300 ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^window_test$' ||
  status=1
screens=$build/screens
rm -rf "$screens"
"$root/scripts/screens.sh" "$native" "$screens/native"
"$root/scripts/screens.sh" "$build/vgafractals-emulated" "$screens/aarch64"
"$root/scripts/compare-screens.sh" "$screens/native" "$screens/aarch64" || status=1
exit $status
