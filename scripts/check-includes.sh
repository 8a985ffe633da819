#!/usr/bin/env bash
# Refuses an #include of a project file from a room that may not use that file's room. The table
# (the README's "For developers" has it with what each room holds):
#   dos          nothing (the seam backend.h is its lower face: the keyboard calls it, the
#                front-ends implement it)
#   files        dos
#   keep         dos, files
#   capture      dos, keep, files
#   generators   dos, keep, files, capture
#   explorers    dos, keep, files, capture
#   frontends    dos, keep, files (sdl/ and web/ are parts of this room)
#   shell        every room
# tests/ and bench/ may use every room. A room always uses itself.
#   scripts/check-includes.sh [ROOT]    exit 1 and one line an include against the table
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

declare -A may_use=(
  [dos]=""
  [files]="dos"
  [keep]="dos files"
  [capture]="dos keep files"
  [generators]="dos keep files capture"
  [explorers]="dos keep files capture"
  [frontends]="dos keep files"
  [shell]="dos files keep capture generators explorers frontends"
)

status=0
for room in "${!may_use[@]}"; do
  [ -d "$room" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    included=${rest#*\"}
    included=${included%%\"*}
    target=${included%%/*}
    [ "$target" = "$included" ] && continue  # a file beside it, or a generated one
    [ "$target" = "$room" ] && continue
    [ -n "${may_use[$target]+x}" ] || continue  # not a room (a system or generated header)
    if [[ " ${may_use[$room]} " != *" $target "* ]]; then
      echo "$file:$line: $room may not include $included (it may use: ${may_use[$room]:-nothing})"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$room" \
             --include='*.cpp' --include='*.h' --include='*.cc' --include='*.hpp' || true)
done
[ $status -eq 0 ] && echo "includes: every room uses only the rooms it may"
exit $status
