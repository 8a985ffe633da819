#!/bin/bash
# The pace and a headless video change no pixel and no key test: the screens of
# scripts/screens.sh (show pictures stopped by keys after so many looks at the keyboard, explorers
# stopped and zoomed, captures) rendered with --pace and --video are those rendered without.
#
# usage: pace_screens_test.sh PROGRAM (VF_PLAIN_SCREENS: a folder of its plain screens)
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/script_helpers.sh"
require_headless_options "$program"
[ -f "$(dirname "$program")/vgafractals-video.so" ] || skip "the program is built without videos"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Frames every 100 000 points, thrown away as they are written (a device is written directly).
ln -s /dev/null "$work/frames.mkv"
cat >"$work/paced" <<SH
#!/bin/sh
exec "$program" --pace 1000000 --video-fps 10 --video-scale 1 --video "$work/frames.mkv" "\$@"
SH
chmod +x "$work/paced"

# The plain screens: rendered once for several tests (VF_PLAIN_SCREENS), or here.
plain=${VF_PLAIN_SCREENS:-$work/plain}
[ -d "$plain" ] || bash "$here/../scripts/screens.sh" "$program" "$plain" 2>/dev/null
bash "$here/../scripts/screens.sh" "$work/paced" "$work/paced-screens" 2>/dev/null
bash "$here/../scripts/compare-screens.sh" "$plain" "$work/paced-screens" ||
  { echo "FAIL: the screens differ with --pace and --video"; exit 1; }
echo "pace: the screens are the same"
