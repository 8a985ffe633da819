#!/usr/bin/env bash
# Runs a command as it stands when DIR (or the folder it would be created in) is writable, and
# with sudo otherwise, keeping DESTDIR: for installing into system folders.
#   scripts/as-root-if-needed.sh DIR COMMAND...
set -euo pipefail
dir=$1
shift
while [ ! -e "$dir" ] && [ "$dir" != / ]; do
  dir=$(dirname "$dir")
done
if [ -w "$dir" ]; then
  exec "$@"
fi
command -v sudo >/dev/null || { echo "$0: cannot write to $dir, and there is no sudo" >&2; exit 1; }
exec sudo env DESTDIR="${DESTDIR-}" "$@"
