#!/usr/bin/env bash
# The install rules of the program's build folder, checked as a distribution would: install
# into a temporary DESTDIR; the installed program runs (--version, a headless screenshot); the
# desktop entry, the AppStream metainfo and the manual page pass their validators with nothing
# to say; every icon size is there; uninstall removes everything; and the Debian package of the
# same rules has the same files and no lintian error.
# Usage: install_test.sh PROGRAM (the program at the top of its build folder). Exit 77 (skipped)
# when a tool is missing or the build folder makes no installed files (VF_DATA off).
set -uo pipefail
program=$(realpath "$1")
build=$(dirname "$program")

source "$(dirname "$(realpath "$0")")/script_helpers.sh"
require_headless_options "$program"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
source=$(cache_value CMAKE_HOME_DIRECTORY)
[ -f "$build/CMakeCache.txt" ] || skip "no CMakeCache.txt beside the program"
[ "$(cache_value VF_DATA)" = ON ] || skip "this build folder makes no installed files (VF_DATA off)"
for tool in desktop-file-validate appstreamcli man groff col identify lintian cpack dpkg-deb; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d /tmp/vfinstallXXXXXX)
# The test's own install must not replace the manifest that an uninstall of this folder uses.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$work/manifest.saved"
restore() {
  if [ -f "$work/manifest.saved" ]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT

status=0
fail() {
  echo "FAIL $*"
  status=1
}
ok() { echo "ok   $*"; }

prefix=$(cache_value CMAKE_INSTALL_PREFIX)
root="$work/root"
if ! DESTDIR="$root" cmake --install "$build" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install into a DESTDIR"
  exit 1
fi
# Every file lands under DESTDIR + prefix.
stray=$(cd "$root" && find . -type f ! -path ".$prefix/*")
[ -z "$stray" ] || fail "files outside the prefix: $stray"
# What was installed, relative to the prefix, for the list and the package comparison.
(cd "$root$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
echo "installed under $prefix:"
sed 's/^/  /' "$work/installed.txt"

# A check passes when its command exits 0 and prints no line that matches BAD_REGEX.
quiet_pass() {  # quiet_pass WHAT BAD_REGEX COMMAND...
  local what=$1 bad=$2
  shift 2
  local out
  out=$("$@" 2>&1)
  local rc=$?
  if [ $rc -ne 0 ] || grep -Eq "$bad" <<<"$out"; then
    fail "$what (status $rc): $out"
  else
    ok "$what${out:+: $out}"
  fi
}

expect=(bin/vgafractals share/man/man6/vgafractals.6.gz share/doc/vgafractals/LICENSE
        share/doc/vgafractals/copyright share/doc/vgafractals/changelog.gz)
for n in 16 32 48 64 128 256; do expect+=("share/icons/hicolor/${n}x${n}/apps/vgafractals.png"); done
# The window's module, where the program looks for it, in a build with the window.
[ -f "$build/vgafractals-window.so" ] &&
  expect+=("$(cache_value CMAKE_INSTALL_LIBDIR)/vgafractals/vgafractals-window.so")
for f in "${expect[@]}"; do
  grep -qx "$f" "$work/installed.txt" || fail "not installed: $f"
done
for n in 16 32 48 64 128 256; do
  size=$(identify -format '%wx%h' "$root$prefix/share/icons/hicolor/${n}x${n}/apps/vgafractals.png" \
    2>/dev/null) || size="unreadable"
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done

# The installed program runs.
installed="$root$prefix/bin/vgafractals"
version=$("$installed" --version 2>&1)
if [[ $version =~ ^vgafractals\ [0-9]+\.[0-9]+\.[0-9]+$ ]]; then ok "--version: $version"; else
  fail "--version printed '$version'"
fi
if (cd "$work" && timeout 60 "$installed" --headless --clock 0 --keys 2 --screenshot shot.png) &&
   [ "$(identify -format '%wx%h' "$work/shot.png" 2>/dev/null)" = 640x480 ]; then
  ok "a headless screenshot"
else
  fail "the installed program wrote no 640x480 screenshot"
fi

desktop=$(grep '^share/applications/.*\.desktop$' "$work/installed.txt")
metainfo=$(grep '^share/metainfo/.*\.metainfo\.xml$' "$work/installed.txt")
# The app id is the reversed domain given to the build with .vgafractals, or without one plain
# vgafractals, with no metainfo (whose ids are reversed domains); no domain by default.
domain=$(cache_value VF_APP_DOMAIN)
app_id=${domain:+$domain.}vgafractals
[ "$desktop" = "share/applications/$app_id.desktop" ] ||
  fail "the desktop entry installed is '$desktop', not share/applications/$app_id.desktop"
if [ -n "$domain" ]; then
  [ "$metainfo" = "share/metainfo/$app_id.metainfo.xml" ] ||
    fail "the metainfo installed is '$metainfo', not share/metainfo/$app_id.metainfo.xml"
else
  [ -z "$metainfo" ] || fail "a metainfo is installed without a domain: $metainfo"
fi
grep -rq 'vgafractals\.org' "$root$prefix/share" && fail "an installed file names vgafractals.org"
# Errors and warnings fail; hints and pedantic notes are shown.
[ -z "$desktop" ] ||
  quiet_pass "desktop-file-validate" ': (error|warning):' desktop-file-validate "$root$prefix/$desktop"
[ -z "$metainfo" ] ||
  quiet_pass "appstreamcli validate" '^[EW]:' \
    appstreamcli validate --no-net --pedantic "$root$prefix/$metainfo"
# The metainfo names the desktop entry it launches and the icon the entry uses is installed.
[ -z "$metainfo" ] || grep -q "<launchable type=\"desktop-id\">${desktop##*/}</launchable>" \
  "$root$prefix/$metainfo" || fail "the metainfo does not launch ${desktop##*/}"
# The metainfo as a build with a domain writes it: without a screenshot address or a contact
# it lists neither; with them, both, under the address given; valid either way.
for extra in "" "-DVF_SCREENSHOTS_ADDRESS=https://shots.example.net/vf -DVF_CONTACT=vf@example.net"; do
  made="$work/made.metainfo.xml"
  cmake -DVF_APP_ID=net.example.vgafractals -DPROJECT_VERSION=1.0.0 -DVF_RELEASE_DATE=2026-12-23 \
    $extra -DVF_METAINFO_OUT="$made" -P "$source/data/metainfo.cmake" ||
    fail "data/metainfo.cmake with '$extra'"
  quiet_pass "appstreamcli validate${extra:+ with screenshots and a contact}" '^[EW]:' \
    appstreamcli validate --no-net --pedantic "$made"
  shots=$(grep -c '<image type="source"' "$made")
  contact=$(grep -c '<update_contact>vf@example.net</update_contact>' "$made")
  if [ -z "$extra" ]; then
    [ "$shots" = 0 ] && [ "$contact" = 0 ] || fail "the metainfo lists screenshots or a contact unasked"
  else
    [ "$shots" = 5 ] && [ "$(grep -c 'https://shots.example.net/vf/[a-z-]*\.png<' "$made")" = 5 ] ||
      fail "the metainfo lists $shots screenshots, not 5 under the address given"
    [ "$contact" = 1 ] || fail "the metainfo has no update contact"
  fi
  grep -q '<launchable type="desktop-id">net.example.vgafractals.desktop</launchable>' "$made" ||
    fail "the metainfo does not launch net.example.vgafractals.desktop"
done
[ -z "$desktop" ] || grep -qx 'Icon=vgafractals' "$root$prefix/$desktop" ||
  fail "the desktop entry names another icon"

# The manual page, rendered by man and by groff with every warning on: not a word on stderr.
page="$root$prefix/share/man/man6/vgafractals.6.gz"
quiet_pass "man -l" . sh -c 'MANROFFOPT=-ww MANWIDTH=80 man -l "$1" >/dev/null' sh "$page"
quiet_pass "groff -man -ww" . sh -c 'gzip -dc "$1" | groff -man -ww -z' sh "$page"
# Every option the program's --help lists is in the manual page.
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
for opt in $("$installed" --help | grep -oE -- '(^|[][ |])--?[a-z][a-z-]*' | tr -d '[]| ' | sort -u); do
  grep -q -- "$opt" <<<"$text" || fail "the manual page does not describe $opt"
done

# uninstall removes every file the install wrote, and the program's own folders.
if DESTDIR="$root" cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1; then
  left=$(find "$root" -type f)
  [ -z "$left" ] || fail "left after uninstall: $left"
  [ ! -e "$root$prefix/share/doc/vgafractals" ] || fail "uninstall left share/doc/vgafractals"
  [ -n "$left" ] || ok "uninstall removes every file"
else
  cat "$work/uninstall.log"
  fail "the uninstall target"
fi

# The Debian package of the same install rules: the same files under /usr, no lintian error.
if ! (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log"
  fail "cpack"
  exit 1
fi
deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort >"$work/packaged.txt"
diff "$work/installed.txt" "$work/packaged.txt" >/dev/null ||
  fail "the package's files differ from the install: $(diff "$work/installed.txt" "$work/packaged.txt")"
lintian --color never --fail-on error "$deb" >"$work/lintian.log" 2>&1
lintian_rc=$?
# As root lintian says that it should not be run so; that is no finding about the package.
lintian_out=$(grep -v 'running with root privileges' "$work/lintian.log")
if [ "$lintian_rc" -ne 0 ] || grep -q '^E:' <<<"$lintian_out"; then
  fail "lintian ${deb##*/}: $lintian_out"
else
  ok "lintian ${deb##*/}: no errors${lintian_out:+; $lintian_out}"
fi
exit $status
