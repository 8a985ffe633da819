#!/usr/bin/env bash
# One stage of `make test`, run beside the others: COMMAND... with its output in
# build/logs/NAME.log. Says when the stage starts and how it ended, with its time (also in
# build/logs/times); a stage that fails shows its whole output, and its status is the stage's.
# usage: stage.sh NAME COMMAND...
set -uo pipefail
name=$1
shift
logs=build/logs
mkdir -p "$logs"
start=$(date +%s)
echo "== $name: started"
"$@" >"$logs/$name.log" 2>&1
status=$?
seconds=$(($(date +%s) - start))
if [ $status -eq 0 ]; then
  echo "== $name: passed in ${seconds} s"
  echo "$name passed ${seconds}" >>"$logs/times"
else
  # One failing stage's output at a time, whole.
  exec 9>>"$logs/.print"
  flock 9
  {
    echo "== $name: FAILED (status $status) after ${seconds} s; its output ($logs/$name.log):"
    cat "$logs/$name.log"
    echo "== $name: FAILED (status $status), its output above"
  } >&2
  echo "$name FAILED ${seconds}" >>"$logs/times"
fi
exit $status
