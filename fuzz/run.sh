#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, ASan, UBSan) and
# runs each one for the given seconds, starting from its seeds in
# fuzz/seeds/<target>/ (and, for the line and list targets, the real file
# lists beside the project, ../shared/data/filelists: when they are missing
# it says so and those targets start from their own seeds alone). Prints per
# target the executions run, the seconds taken and the executions per
# second; exits non-zero when any target found a fault (its input is kept in
# build-fuzz/findings/). Installs what it needs (scripts/install-deps.sh).
#
#   fuzz/run.sh [SECONDS [TARGET...]]   every target, or only those named
set -uo pipefail
seconds=${1:-20}
shift $(($# > 0 ? 1 : 0))
only=" $* "
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
lists=$root/../shared/data/filelists
[ -d "$lists" ] || [ ! -d "$root/../../shared/data/filelists" ] || lists=$root/../../shared/data/filelists  # from a worktree

bash "$root/scripts/install-deps.sh" cmake make pkg-config libarchive-dev clang libclang-rt-14-dev || exit 1
if [ ! -d "$lists" ]; then
  echo "fuzz: $lists is missing: fuzz_line_file and fuzz_matcher start from their own seeds alone"
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_WERROR=ON >/dev/null || exit 1
cmake --build "$build" --target fuzz_all -j 2 >/dev/null || {
  cmake --build "$build" --target fuzz_all -j 1
  exit 1
}

mkdir -p "$build/findings"
failed=0
passed=0
faulted=0
while read -r target; do
  [ -n "$target" ] || continue
  [ "$only" = "  " ] || [[ $only == *" $target "* ]] || continue
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/seeds/$target" ] && seeds+=("$root/fuzz/seeds/$target")
  extra=()
  case $target in
    # The real lists as seeds, cut to a size that keeps the runs quick (the
    # matcher walks every name for every line, twice). 4096 bytes hold every
    # case of the line rules many times over (lines cut at 255, CR LF across
    # a refill of buffers of 1 to 300 bytes, Ctrl-Z), at a quarter of the
    # cost per input of 16384.
    fuzz_line_file) [ -d "$lists" ] && seeds+=("$lists") && extra+=(-max_len=4096) ;;
    fuzz_matcher) [ -d "$lists" ] && seeds+=("$lists") && extra+=(-max_len=4096) ;;
  esac
  log=$build/findings/$target.log
  started=$(date +%s.%N)
  "$build/fuzz/$target" "$corpus" "${seeds[@]}" "${extra[@]}" -max_total_time="$seconds" \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 </dev/null >"$log" 2>&1
  status=$?
  # The whole run's wall time, start and seed loading included.
  took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(awk -v n="${runs:-0}" -v t="$took" 'BEGIN { printf "%.0f", (t > 0 ? n / t : 0) }')
  summary=$(printf '%-20s %10s executions %6s s %9s executions/s' "$target" "${runs:-?}" "$took" "$rate")
  if [ $status -eq 0 ]; then
    echo "$summary, no fault"
    passed=$((passed + 1))
  else
    echo "$summary, FAULT (see $log)"
    grep -m 3 -E 'MISMATCH|ERROR|runtime error' "$log" | sed 's/^/    /'
    failed=1
    faulted=$((faulted + 1))
  fi
done <"$build/fuzz/targets.txt"
echo "fuzz: $passed passed, $faulted failed"
exit $failed
