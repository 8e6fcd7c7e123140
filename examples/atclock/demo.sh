#!/usr/bin/env bash
# Shows atclock of the build in $1: its usage text, then a timed start whose
# target is the time of day it starts at, so the command runs after the first
# clock cycle. COMSPEC names kvcommand, the command interpreter for POSIX
# hosts, which runs the command line with /bin/sh.
set -euo pipefail
source "$(dirname "$0")/../demo-scratch.sh"
atclock="$build/atclock/atclock"
export COMSPEC="$build/atclock/kvcommand"
cd "$scratch"

echo "== atclock (no arguments)"
"$atclock" </dev/null
echo

faketime_lib=$(bash "$(dirname "$0")/../../scripts/faketime-library.sh")
if [ -n "$faketime_lib" ]; then
  # The clock stands at three in the morning, the usage example's time.
  echo "== atclock 03:00 echo ... (clock faked to 03:00)"
  TZ=UTC LD_PRELOAD="$faketime_lib" FAKETIME="2026-01-01 03:00:00" \
    "$atclock" 03:00 echo Kelvane would start now, with /BOSS:1 </dev/null
else
  # The current minute; near its end, wait for the next one first.
  [ "$(date +%S)" -ge 57 ] && sleep 4
  now=$(date +%H:%M)
  echo "== atclock $now echo ..."
  "$atclock" "$now" echo Kelvane would start now, with /BOSS:1 </dev/null
fi
echo "(atclock exit code $?)"
