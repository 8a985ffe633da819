#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when missing:
#   run      building the program
#   install  run, and the files installed beside it (the icons need ImageMagick)
#   package  install, and the Debian package (its dependencies are found with dpkg-shlibdeps)
#   bench    run, and the benchmarks with their table (python3) and window rows (Xvfb)
#   test     package, and the tests, the benchmarks and the tools the tests check with, and
#            clang with libc++ for the builds with the other compiler
#   cross    the build for 64-bit ARM and its run under qemu-user (adds the arm64 architecture
#            for its libpng and SLEEF)
#   i686     the build for 32-bit x86 (adds the i386 architecture for its libpng and SLEEF)
#   web      the web page (emscripten; dpkg-source unpacks the zlib and libpng it compiles)
#   test-web run, web, and the browser the page is tested in
# Usage: install-deps.sh PURPOSE...
set -euo pipefail
run=(cmake g++ make pkg-config libsdl2-dev zlib1g-dev libsleef-dev hershey-fonts-data libavcodec-dev
     libavformat-dev libavutil-dev)
install=("${run[@]}" imagemagick gzip)
package=("${install[@]}" dpkg-dev file)
bench=("${run[@]}" libbenchmark-dev python3 xvfb)
test=("${package[@]}" libpng-dev googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils
      icewm netpbm python3-pil ffmpeg libmpfr-dev desktop-file-utils appstream lintian groff-base man-db
      clang libc++-dev
      libc++abi-dev)
cross=(cmake make googletest g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libsleef-dev:arm64)
i686=(cmake make googletest g++-i686-linux-gnu libpng-dev:i386 libsleef-dev:i386)
web=(cmake make hershey-fonts-data emscripten dpkg-dev)
test_web=("${run[@]}" "${web[@]}" chromium chromium-driver python3-pil)

[ $# -gt 0 ] || { echo "usage: $0 run|install|package|bench|test|cross|i686|web|test-web..." >&2; exit 2; }
packages=()
add_arch=()
for purpose in "$@"; do
  case $purpose in
    run) packages+=("${run[@]}") ;;
    install) packages+=("${install[@]}") ;;
    package) packages+=("${package[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    test) packages+=("${test[@]}") ;;
    cross)
      packages+=("${cross[@]}")
      dpkg --print-foreign-architectures | grep -qx arm64 || add_arch+=(arm64)
      ;;
    i686)
      packages+=("${i686[@]}")
      dpkg --print-foreign-architectures | grep -qx i386 || add_arch+=(i386)
      ;;
    web) packages+=("${web[@]}") ;;
    test-web) packages+=("${test_web[@]}") ;;
    *) echo "$0: unknown purpose '$purpose' (run, install, package, bench, test, cross, i686, web or test-web)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#add_arch[@]} -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
for arch in "${add_arch[@]}"; do "${sudo[@]}" dpkg --add-architecture "$arch"; done
# Other installs may hold the package lock for a while: wait for it rather than fail.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
echo "Installing: $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')"
# A fresh machine's package lists may be empty or old: update them once, before the install.
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends $(printf '%s\n' "${missing[@]}" | sort -u)
