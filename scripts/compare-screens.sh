#!/usr/bin/env bash
# Compares two folders written by scripts/screens.sh file by file; exit 1 on any difference.
#   scripts/compare-screens.sh BEFORE AFTER
set -uo pipefail
before=$1 after=$2
status=0
diff <(cd "$before" && find . -type f | sort) <(cd "$after" && find . -type f | sort) || status=1
while IFS= read -r f; do
  [ -f "$after/$f" ] || continue
  cmp -s "$before/$f" "$after/$f" || { echo "differs: $f"; status=1; }
done < <(cd "$before" && find . -type f | sort)
[ $status -eq 0 ] && echo "identical: $(cd "$before" && find . -type f | wc -l) files"
exit $status
