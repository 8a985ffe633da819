#!/usr/bin/env bash
# Fetches the sources of zlib, libpng and SLEEF, which the web page's build compiles to
# WebAssembly (the browser has no system libraries), as Debian's source packages with Debian's
# patches applied. The source lines are the machine's own: its apt configuration's `deb` entries
# (one-line lists and deb822 .sources files alike) as `deb-src`, in a private package list in
# DEST, so that the machine's configuration stays untouched.
# Usage: scripts/web-sources.sh DEST   (does nothing when DEST already holds them)
# zlib and libpng are needed; SLEEF is fetched where the archive serves its source, and the
# page's build says what it does without it.
set -euo pipefail
dest=${1:?usage: web-sources.sh DEST}
have_sleef() { [ -f "$dest/sleef/src/libm/sleefsimddp.c" ] || [ -f "$dest/sleef.unavailable" ]; }
if [ -f "$dest/zlib/zlib.h" ] && [ -f "$dest/libpng/png.h" ] && have_sleef; then exit 0; fi
command -v dpkg-source >/dev/null || { echo "web-sources.sh: dpkg-source (dpkg-dev) is needed" >&2; exit 1; }
mkdir -p "$dest/apt/lists/partial" "$dest/apt/parts" "$dest/fetch"
dest=$(cd "$dest" && pwd)

# The machine's source lists, where apt's configuration puts them.
eval "$(apt-config shell etc Dir::Etc/d list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
: "${list:=${etc:-/etc/apt/}sources.list}" "${parts:=${etc:-/etc/apt/}sources.list.d/}"
# One-line entries: each `deb [options] URI suite components` becomes `deb-src ...`.
: >"$dest/apt/sources.list"
for f in "$list" "$parts"*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$dest/apt/sources.list"
done
# deb822 stanzas: a `Types:` field naming deb gets deb-src instead (a stanza already listing
# deb-src keeps it once); other fields stay.
n=0
for f in "$parts"*.sources; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  awk '/^[Tt]ypes:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) print "Types: deb-src"; else print; next }
       { print }' "$f" >"$dest/apt/parts/$n-$(basename "$f")"
done
if ! grep -qs . "$dest/apt/sources.list" && ! grep -qsi '^types: deb-src' "$dest"/apt/parts/*.sources; then
  echo "web-sources.sh: no deb entries in the machine's apt configuration ($list, $parts)" >&2
  exit 1
fi

apt=(-o "Dir::Etc::SourceList=$dest/apt/sources.list" -o "Dir::Etc::SourceParts=$dest/apt/parts"
     -o "Dir::State::Lists=$dest/apt/lists" -o Debug::NoLocking=1)
# Root's downloads would go through the _apt user, who cannot write into the build folder.
[ "$(id -u)" -eq 0 ] && apt+=(-o APT::Sandbox::User=root)
apt-get "${apt[@]}" -qq update
# The newest source of each package; where an archive does not serve it (an updates suite of a
# mirror, say), the one of the release itself.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# source_of PACKAGE NAME: the unpacked source in DEST/NAME.
source_of() {
  local into=$dest/fetch/$2
  rm -rf "$into" "${dest:?}/$2" && mkdir -p "$into"
  (cd "$into" && { apt-get "${apt[@]}" -qq source "$1" >/dev/null 2>&1 ||
    { [ -n "$suite" ] && rm -rf ./* && apt-get "${apt[@]}" -qq source "$1/$suite" >/dev/null 2>&1; }; }) &&
    mv "$into"/"$1"-*/ "$dest/$2"
}
source_of zlib zlib || { echo "web-sources.sh: zlib's source package could not be fetched" >&2; exit 1; }
source_of libpng1.6 libpng ||
  { echo "web-sources.sh: libpng's source package could not be fetched" >&2; exit 1; }
rm -f "$dest/sleef.unavailable"
if ! source_of sleef sleef; then
  echo "web-sources.sh: SLEEF's source package could not be fetched from the machine's archives" >&2
  touch "$dest/sleef.unavailable"
fi
rm -rf "$dest/fetch" "$dest/apt"
