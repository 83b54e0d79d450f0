#!/bin/sh
# zelvan-fitness as a user runs it: a second instance on one data directory is refused, and
# SIGTERM ends the first in order, saving its store and letting go of the lock.
set -u
program=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export QT_QPA_PLATFORM=offscreen
"$program" --data "$data" --service http://127.0.0.1:9 --simulate-walk 2>/dev/null &
first=$!
tries=0
while [ ! -e "$data/zelvan-fitness.lock" ] && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
timeout 10 "$program" --data "$data" 2>/dev/null
second=$?
sleep 1  # the first one counts for a moment
kill -TERM "$first"
wait "$first"
status=$?
[ "$second" -eq 1 ] || { echo "second instance exited with $second, not 1"; exit 1; }
[ "$status" -eq 0 ] || { echo "SIGTERM ended the app with $status, not 0"; exit 1; }
[ -s "$data/Zelvan_Fitness.sqlite" ] || { echo "no store saved"; exit 1; }
[ ! -e "$data/zelvan-fitness.lock" ] || { echo "the lock was left behind"; exit 1; }
