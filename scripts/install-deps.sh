#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when missing.
#   scripts/install-deps.sh           what `make test` needs (g++, clang with libc++, ...)
#   scripts/install-deps.sh --cross   what the build for 64-bit ARM needs (adds the arm64
#                                     architecture for its libpng)
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev hershey-fonts-data googletest
          libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick netpbm python3-pil
          clang libc++-dev libc++abi-dev)
add_arch=""
if [ "${1:-}" = "--cross" ]; then
  packages=(cmake make googletest g++-aarch64-linux-gnu qemu-user libpng-dev:arm64)
  dpkg --print-foreign-architectures | grep -qx arm64 || add_arch=arm64
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ -z "$add_arch" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
[ -n "$add_arch" ] && $sudo dpkg --add-architecture "$add_arch"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
