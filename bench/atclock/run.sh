#!/usr/bin/env bash
# CPU time ATCLOCK uses while it waits: ten seconds of the wait for a target
# the clock never shows, ended by Escape on standard input. The wait sleeps
# between cycles, so the figure should stay near zero; the cycle count shows
# the clock line's rate (about four a second).
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
atclock="$build/atclock/atclock"
seconds=${ATCLOCK_BENCH_SECONDS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -x /usr/bin/time ]; then
  (sleep "$seconds"; printf '\033') |
    /usr/bin/time -f '%e %U %S' -o "$work/times" "$atclock" 25:00 true >"$work/screen"
  read -r elapsed user system <"$work/times"
else
  TIMEFORMAT='%R %U %S'
  { time (sleep "$seconds"; printf '\033') | "$atclock" 25:00 true >"$work/screen"; } 2>"$work/times"
  read -r elapsed user system <"$work/times"
fi
cycles=$(tr '\r' '\n' <"$work/screen" | grep -c -E '^[0-9]{2}:[0-9]{2}:[0-9]{2}$' || true)
cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
share=$(awk -v c="$cpu" -v e="$elapsed" 'BEGIN { printf "%.3f", (e > 0 ? 100 * c / e : 0) }')
echo "atclock wait: ${elapsed} s elapsed, CPU ${cpu} s (user ${user} s, system ${system} s, ${share}% of one core), ${cycles} clock cycles"
