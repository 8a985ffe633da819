#!/usr/bin/env bash
# The sources keep to the table of rooms: scripts/check-includes.sh passes on the tree, and fails
# on copies of it with an include planted against the table (upwards, sideways and into a screen).
# Usage: include_rooms_test.sh PROGRAM (the program is not used: the check is of the sources).
set -uo pipefail
source_dir=$(realpath "$(dirname "$(realpath "$0")")/..")
check="$source_dir/scripts/check-includes.sh"

"$check" "$source_dir" || { echo "FAIL: the tree includes against the table"; exit 1; }

work=$(mktemp -d /tmp/vfroomsXXXXXX)
trap 'rm -rf "$work"' EXIT
rooms=(dos files keep capture generators explorers frontends shell)

# planted FILE INCLUDE ALLOWED: a copy of the rooms with `#include "INCLUDE"` added to FILE must
# pass when ALLOWED is yes and fail, naming FILE, when it is no.
failures=0
planted() {
  local file=$1 include=$2 allowed=$3 out status
  rm -rf "$work/tree" && mkdir "$work/tree"
  (cd "$source_dir" && cp -r "${rooms[@]}" "$work/tree/")
  printf '#include "%s"\n' "$include" >>"$work/tree/$file"
  out=$("$check" "$work/tree" 2>&1)
  status=$?
  if [ "$allowed" = yes ] && [ $status -ne 0 ]; then
    echo "FAIL: $file including $include was refused: $out"; failures=$((failures + 1))
  elif [ "$allowed" = no ] && { [ $status -eq 0 ] || ! grep -q "^$file:" <<<"$out"; }; then
    echo "FAIL: $file including $include passed (status $status): $out"; failures=$((failures + 1))
  fi
}

planted dos/keyboard.cpp keep/recording.h no        # the library up into the keepsakes
planted dos/graphics.h shell/program.h no           # up into the shell
planted files/png.cpp keep/poster.h no              # files below keep
planted keep/poster.cpp explorers/explorers.h no    # a keepsake into a screen
planted generators/frame.h shell/options.h no       # a screen into the shell
planted explorers/mandel.cpp generators/frame.h no  # one screen room into another
planted capture/pcx.cpp explorers/explorers.h no    # capture into a screen
planted frontends/sdl/window.cpp explorers/explorers.h no  # the window into an explorer
planted frontends/web/page.cpp shell/program.h no   # the page into the shell
planted keep/recording.cpp files/fd_io.h yes        # downwards is allowed
planted frontends/sdl/title.cpp keep/messages.h yes
planted shell/options.cpp frontends/key_codes.h yes
planted generators/circ.cpp capture/save1pcx.h yes

[ $failures -eq 0 ] && echo "include rooms: the table holds and planted includes are judged"
exit $((failures > 0))
