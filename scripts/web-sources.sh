#!/usr/bin/env bash
# Fetches the sources of zlib and libpng, which the web page's build compiles to WebAssembly
# (the browser has no system libraries), as Debian's source packages with Debian's patches
# applied. A private package list in DEST keeps the machine's own apt configuration untouched.
# Usage: scripts/web-sources.sh DEST   (does nothing when DEST already holds both)
set -euo pipefail
dest=${1:?usage: web-sources.sh DEST}
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
if [ -f "$dest/zlib/zlib.h" ] && [ -f "$dest/libpng/png.h" ]; then exit 0; fi
command -v dpkg-source >/dev/null || { echo "web-sources.sh: dpkg-source (dpkg-dev) is needed" >&2; exit 1; }
mkdir -p "$dest/apt/lists/partial" "$dest/apt/parts" "$dest/fetch"
dest=$(cd "$dest" && pwd)
echo "deb-src http://deb.debian.org/debian $suite main" >"$dest/apt/sources.list"
apt=(-o "Dir::Etc::SourceList=$dest/apt/sources.list" -o "Dir::Etc::SourceParts=$dest/apt/parts"
     -o "Dir::State::Lists=$dest/apt/lists" -o Debug::NoLocking=1)
# Root's downloads would go through the _apt user, who cannot write into the build folder.
[ "$(id -u)" -eq 0 ] && apt+=(-o APT::Sandbox::User=root)
apt-get "${apt[@]}" -qq update
(cd "$dest/fetch" && apt-get "${apt[@]}" -qq source zlib libpng1.6 >/dev/null)
rm -rf "$dest/zlib" "$dest/libpng"
mv "$dest"/fetch/zlib-*/ "$dest/zlib"
mv "$dest"/fetch/libpng1.6-*/ "$dest/libpng"
rm -rf "$dest/fetch" "$dest/apt"
