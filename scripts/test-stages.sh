#!/usr/bin/env bash
# The stages of `make test`. The builds run one after another, each on JOBS cores, first those
# whose tests take longest (the sanitizer build's, the window's under ThreadSanitizer, the
# release build's with the window test), then the other compilers' and the page; each build's
# tests run beside the builds that follow it, and the fuzzer (one core) from the start. Every
# stage runs to its end: a build that fails leaves out only its own tests. Each stage's output is
# in build/logs/STAGE.log (scripts/stage.sh), shown whole when the stage fails; the stages' times
# come at the end. The status is 0 only when every stage passed.
# usage: JOBS=N MAKE=make scripts/test-stages.sh
set -u
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
make=(${MAKE:-make} --no-print-directory JOBS="$jobs")
logs=build/logs
mkdir -p "$logs"
rm -f "$logs/times"
start=$(date +%s)

failed=()
beside=()  # the stages running in the background, as PID:NAME
stage() {
  scripts/stage.sh "$@" || failed+=("$1")
}
stage_beside() {
  scripts/stage.sh "$@" &
  beside+=("$!:$1")
}
# build NAME TARGET, then the tests: the build's tests beside what follows.
built() {
  stage "$1" "${make[@]}" "$2"
  [[ " ${failed[*]} " != *" $1 "* ]]
}

stage_beside fuzz "${make[@]}" test-fuzz
# The tests' targets find their build made (make checks it again, which takes seconds).
built asan-build asan-build && stage_beside asan "${make[@]}" test-asan
# The runs under ThreadSanitizer at once, each one's output whole.
built tsan-build tsan-build && stage_beside tsan "${make[@]}" -O -j 8 test-tsan
release=""
built release-build release-build && release=1 && stage_beside release "${make[@]}" test-release
built clang-build clang-build && stage_beside clang "${make[@]}" test-clang
built libcxx-build libcxx-build && stage_beside libcxx "${make[@]}" test-libcxx
built web-page web-page && [ -n "$release" ] &&
  stage_beside web "${make[@]}" test-web-of NATIVE=build/release/vgafractals

for entry in "${beside[@]}"; do
  wait "${entry%%:*}" || failed+=("${entry#*:}")
done
echo "== the stages' times (seconds):"
sort -k3 -rn "$logs/times"
echo "== make test: $(($(date +%s) - start)) s in all"
if [ ${#failed[@]} -gt 0 ]; then
  echo "== make test FAILED: ${failed[*]} (their output above, and in $logs)" >&2
  exit 1
fi
echo "== make test: every stage passed"
