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
# A note that SLEEF could not be fetched counts until this script changes (it may fetch it now).
have_sleef() {
  [ -f "$dest/sleef/src/libm/sleefsimddp.c" ] ||
    { [ -f "$dest/sleef.unavailable" ] && [ "$dest/sleef.unavailable" -nt "${BASH_SOURCE[0]}" ]; }
}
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

# SLEEF: the release's own suites may list a source whose files the archive no longer serves, so
# the same archives' newer suites are listed too (only for SLEEF: zlib and libpng stay the
# release's). apt checks each index against the archive's keyring; each file is checked against
# the index's SHA-256 as it downloads. The newest version whose files all download is unpacked as
# dpkg-source would: the upstream tarball, Debian's folder, then Debian's patches in order.
newer=(testing unstable)
if [ -n "$suite" ]; then
  for s in "${newer[@]}"; do
    sed -n -E "s/^(deb-src([[:space:]]+\[[^]]*\])?[[:space:]]+[^[:space:]]+[[:space:]]+)$suite([[:space:]])/\1$s\3/p" \
      "$dest/apt/sources.list"
  done >"$dest/apt/parts/newer.list"
  for f in "$dest"/apt/parts/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" -v newer="${newer[*]}" 'BEGIN { RS = ""; ORS = "\n\n" }
      { n = split($0, line, "\n"); keep = 0
        for (i = 1; i <= n; i++) if (line[i] ~ /^[Ss]uites:/ && (" " line[i] " ") ~ ("[[:space:]]" suite "[[:space:]]")) keep = 1
        if (!keep) next
        out = ""
        for (i = 1; i <= n; i++) out = out (line[i] ~ /^[Ss]uites:/ ? "Suites: " newer : line[i]) "\n"
        printf "%s\n", out }' "$f" >"${f%.sources}-newer.sources"
  done
  apt-get "${apt[@]}" -qq update ||
    echo "web-sources.sh: some of the newer suites' indexes could not be read; going on with the rest" >&2
fi
# fetch_sleef VERSION: the verified files of that version unpacked in DEST/sleef.
fetch_sleef() {
  local into=$dest/fetch/sleef uri name sum orig="" deb="" p opts strip
  rm -rf "$into" "${dest:?}/sleef" && mkdir -p "$into/src"
  while read -r uri name _ sum; do
    uri=${uri//\'/}
    case $name in *.dsc) continue ;; esac
    /usr/lib/apt/apt-helper "${apt_helper[@]}" download-file "$uri" "$into/$name" "$sum" \
      >/dev/null 2>&1 || return 1
    case $name in
      *.orig.tar.*) orig=$name ;;
      *.debian.tar.*) deb=$name ;;
      *) return 1 ;;
    esac
  done < <(apt-get "${apt[@]}" -qq source --print-uris "sleef=$1" | grep "^'")
  [ -n "$orig" ] && [ -n "$deb" ] || return 1
  # The upstream tarball holds one top folder, which becomes the source's root.
  [ "$(tar -tf "$into/$orig" | cut -d/ -f1 | sort -u | wc -l)" -eq 1 ] || return 1
  tar -xf "$into/$orig" -C "$into/src" --strip-components=1 &&
    tar -xf "$into/$deb" -C "$into/src" || return 1
  if [ -f "$into/src/debian/patches/series" ]; then
    while read -r p opts; do
      case $p in '' | '#'*) continue ;; esac
      # A series line may give the patch's strip level (-pN) after its name; -p1 otherwise.
      strip=-p1
      case $opts in -p[0-9]*) strip=${opts%% *} ;; esac
      patch -d "$into/src" --batch --forward --quiet "$strip" <"$into/src/debian/patches/$p" ||
        return 1
    done <"$into/src/debian/patches/series"
  fi
  mv "$into/src" "$dest/sleef"
}
apt_helper=()
[ "$(id -u)" -eq 0 ] && apt_helper+=(-o APT::Sandbox::User=root)
rm -f "$dest/sleef.unavailable"
versions=()
while read -r v; do
  # Newest first (Debian's version order).
  i=${#versions[@]}
  versions+=("$v")
  while [ "$i" -gt 0 ] && dpkg --compare-versions "$v" gt "${versions[i - 1]}"; do
    versions[i]=${versions[i - 1]} && versions[i - 1]=$v && i=$((i - 1))
  done
done < <(apt-cache "${apt[@]}" madison sleef | awk -F'|' '$3 ~ /Sources/ { gsub(/ /, "", $2); print $2 }' |
         sort -u)
got=""
for v in "${versions[@]}"; do
  if fetch_sleef "$v"; then got=$v && break; fi
  echo "web-sources.sh: SLEEF $v's source files could not be downloaded" >&2
done
if [ -n "$got" ]; then
  echo "web-sources.sh: SLEEF $got's source (Debian's package, verified and patched)"
else
  echo "web-sources.sh: SLEEF's source package could not be fetched from the machine's archives" >&2
  touch "$dest/sleef.unavailable"
fi
rm -rf "$dest/fetch" "$dest/apt"
