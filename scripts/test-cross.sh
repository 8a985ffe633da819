#!/usr/bin/env bash
# Builds the headless program and its tests for another processor with Debian's cross compiler,
# runs the tests (64-bit ARM under qemu-user, 32-bit x86 on the host's kernel), and compares the
# screens of scripts/screens.sh (show pictures of every generator, both explorers with deep
# zooms) with those of the native program.
#   scripts/test-cross.sh NATIVE_PROGRAM [aarch64|i686]
# Exit status 1 when a test fails or a screen differs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath "$1")
target=${2:-aarch64}
# scale: how many times longer every test may take than on the host. Under qemu-user the
# explorers' vector arithmetic takes some hundred times the host's time, and the longest tests
# (a poster's every pixel, the history's table of runs) several minutes on the host under load.
# skip: GoogleTest cases the emulator cannot run (a GTEST_FILTER pattern).
skip=""
case $target in
  aarch64)
    toolchain=$root/cmake/toolchains/aarch64-linux-gnu.cmake purpose=cross scale=12
    # qemu-user (7.2) cannot start a thread in a copy made by fork of a process whose other
    # threads still live: its translator stops on an assertion (cpu_exec: cpu == current_cpu).
    # The worker threads live on by design, so the copy's own threads are checked on the host.
    skip=WorkerThreads.ForkedCopyStartsItsOwnAndEnds
    ;;
  i686) toolchain=$root/cmake/toolchains/i686.cmake purpose=i686 scale=1 ;;
  *) echo "$0: unknown processor '$target' (aarch64 or i686)" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
build=$root/build/$target
gtest=$root/build/googletest-$target
"$root/scripts/install-deps.sh" "$purpose" || exit 1
[ -f "$gtest/lib/libgtest.a" ] || "$root/scripts/googletest.sh" "$toolchain" "$gtest" || exit 1
cmake -S "$root" -B "$build" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DVF_WINDOW=OFF -DVF_BUILD_BENCH=OFF \
  -DVF_DATA=OFF -DCMAKE_PREFIX_PATH="$gtest" -DVF_TEST_TIMEOUT_SCALE=$scale >/dev/null || exit 1
cmake --build "$build" -j "$jobs" || exit 1
status=0
# No X server for the window test; the program under qemu-user runs many times slower than a
# native one, so the soak test's time limit per run is raised.
filter=()
if [ -n "$skip" ]; then
  echo "not run under emulation: $skip"
  filter=(GTEST_FILTER="-$skip")
fi
env "${filter[@]}" VF_SOAK_TIMEOUT=300 ctest --test-dir "$build" --output-on-failure -j "$jobs" \
  -E '^window_test$' || status=1
screens=$build/screens
rm -rf "$screens"
"$root/scripts/screens.sh" "$native" "$screens/native"
# The target's screens: those the tests have just rendered for their own comparisons (the
# plain_screens fixture), which take long under emulation, or rendered here.
ours=$build/tests/plain-screens
if [ ! -d "$ours" ]; then
  ours=$screens/$target
  "$root/scripts/screens.sh" "$build/vgafractals-emulated" "$ours"
fi
"$root/scripts/compare-screens.sh" "$screens/native" "$ours" || status=1
exit $status
