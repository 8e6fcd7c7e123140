#!/usr/bin/env bash
# The speed report: one table, one row per kind of work, each program timed
# against a peer that does the least the same work needs (reading the list
# once, walking the directory once, reading the user file once), both run in
# the same pass, one after the other, and the median of RUNS wall times each.
# The machine is shared, so the ratio is the figure; times show the scale.
#
#   bench/run.sh BUILD [PORTABLE]
#     BUILD holds descfind and userlist (Release); PORTABLE, when given, a
#     descfind built with -DKV_PORTABLE=ON, timed against BUILD's on the
#     same list (the plain loops against SSE2).
#
# Fuzzing: the matcher, line reading and line writing targets run for
# BENCH_FUZZ_SECONDS each in the fuzz build, against the numbers target; the
# rows give executions per second. Per-program details: bench/*/run.sh.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${RUNS:-7}
lines=${LINES_IN_LIST:-1000000}
names=${NAMES:-4000}
files=${SCAN_FILES:-70000}
records=${RECORDS:-100000}
descfind="$build/descfind/descfind"
portable=${2:+$(cd "$2" && pwd)/descfind/descfind}
userlist="$build/userlist/userlist"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# median_pair OURS PEER: runs both command lines RUNS times, alternating, in
# the current directory (FILES.BBS removed before each); prints the two
# median wall times in seconds. Output goes to /dev/null unless the command
# line redirects it.
median_pair() {
  local ours=$1 peer=$2 a=() b=() t0 t1
  for ((i = 0; i < runs; i++)); do
    rm -f FILES.BBS
    t0=$EPOCHREALTIME; eval "$ours" </dev/null >/dev/null; t1=$EPOCHREALTIME
    a+=("$(awk -v s="$t0" -v e="$t1" 'BEGIN { print e - s }')")
    t0=$EPOCHREALTIME; eval "$peer" </dev/null >/dev/null; t1=$EPOCHREALTIME
    b+=("$(awk -v s="$t0" -v e="$t1" 'BEGIN { print e - s }')")
  done
  rm -f FILES.BBS
  echo "$(printf '%s\n' "${a[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
       "$(printf '%s\n' "${b[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
}

rows=()
# row WORK OURS_S PEER_NAME PEER_S GOAL_RATIO EXTRA
row() {
  rows+=("$(awk -v w="$1" -v o="$2" -v pn="$3" -v p="$4" -v g="$5" -v x="$6" 'BEGIN {
    r = o / p
    printf "| %s | %.1f ms | %s %.1f ms | %.2fx | <= %gx | %s | %s |", w, o * 1000, pn, p * 1000, r, g, (r <= g ? "yes" : "no"), x }')")
}

peak_kb() { /usr/bin/time -f %M -o "$scratch/peak" "$@" </dev/null >/dev/null 2>&1 || true; rm -f FILES.BBS; cat "$scratch/peak"; }

# ---- DESCFIND: 4000 names, 1,000,000 list lines, names missing to the end ----
mkdir "$scratch/list" && cd "$scratch/list"
ln -s "$descfind" descfind
bash "$here/descfind/make_list.sh" "$names" "$lines"
printf 'big.lst 1 34\r\n' > descfind.cfg
cat big.lst >/dev/null
read -r t_ours t_peer < <(median_pair "./descfind 'dl/*.*'" "wc -l big.lst")
peak=$(peak_kb ./descfind 'dl/*.*')
row "DESCFIND, $names names, $(wc -l < big.lst) list lines ($(( $(stat -c %s big.lst) / 1000000 )) MB), names missing to the end" \
  "$t_ours" "wc -l" "$t_peer" 1.3 "peak $(awk -v k="$peak" 'BEGIN { printf "%.2f", k / 1024 }') MiB (goal < 2 MiB)"
if [ -n "$portable" ]; then
  ln -s "$portable" descfind-portable
  cp descfind.cfg descfind-portable.cfg
  read -r t_plain t_sse2 < <(median_pair "./descfind-portable 'dl/*.*'" "./descfind 'dl/*.*'")
  row "DESCFIND as above, portable build (no SSE2)" "$t_plain" "SSE2 build" "$t_sse2" 1.25 "-DKV_PORTABLE=ON"
fi
cd "$scratch" && rm -rf "$scratch/list"

# ---- directory scan: 70,000 files matching *.* -------------------------------
mkdir "$scratch/scan" && cd "$scratch/scan"
mkdir big
ln -s "$descfind" descfind
awk -v n="$files" 'BEGIN {
    srand(1216); alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; split("ZIP ARJ LZH TXT EXE", e, " ")
    while (made < n) {
      s = ""; len = 3 + int(rand() * 6); for (i = 0; i < len; i++) s = s substr(alpha, int(rand() * 36) + 1, 1)
      s = s "." e[1 + int(rand() * 5)]
      if (!(s in used)) { used[s] = 1; made++; print s }
    }
  }' | (cd big && xargs touch)
: > empty.lst
printf 'empty.lst 1 34\r\n' > descfind.cfg
ls -f big >/dev/null
read -r t_ours t_find < <(median_pair "./descfind 'big/*.*'" "find big -name '*.*'")
read -r t_ours2 t_ls < <(median_pair "./descfind 'big/*.*'" "ls -f big")
row "directory scan, $(ls -A big | grep -c '\.') files matching *.* (DESCFIND with an empty list)" \
  "$t_ours" "find -name" "$t_find" 1.0 \
  "$(awk -v o="$t_ours2" -v l="$t_ls" 'BEGIN { printf "%.2fx ls -f (%.1f ms)", o / l, l * 1000 }')"
cd "$scratch" && rm -rf "$scratch/scan"

# ---- USERLIST: 100,000 records listed to a file -------------------------------
mkdir "$scratch/users" && cd "$scratch/users"
python3 "$root/examples/userlist/make_users.py" K-USERS.BBS "$records"
cat K-USERS.BBS >/dev/null
read -r t_ours t_peer < <(median_pair "'$userlist' >LIST.TXT" "cat K-USERS.BBS")
calls="strace not installed"
if command -v strace >/dev/null; then
  strace -c -o "$scratch/calls" "$userlist" >"$scratch/users/LIST.TXT"
  calls=$(awk -v n="$records" '$NF == "total" { printf "%.3f system calls per record (goal <= 0.1)", $4 / n }' "$scratch/calls")
fi
row "USERLIST, $records records ($(( $(stat -c %s K-USERS.BBS) / 1000000 )) MB) listed to a file" \
  "$t_ours" "cat >/dev/null" "$t_peer" 2.0 "$calls"
cd "$scratch" && rm -rf "$scratch/users"

# ---- fuzzing: executions per second, against the numbers target ----------
# The targets run in the fuzz build (clang) for BENCH_FUZZ_SECONDS each (10;
# 0 leaves them out); the numbers target, the least work per input, is the peer.
fuzz_seconds=${BENCH_FUZZ_SECONDS:-10}
if [ "$fuzz_seconds" -gt 0 ] && command -v clang++ >/dev/null; then
  bash "$root/fuzz/run.sh" "$fuzz_seconds" fuzz_numbers fuzz_matcher fuzz_line_file fuzz_line_write \
    </dev/null >"$scratch/fuzz" 2>&1 || true
  rate() { awk -v t="$1" '$1 == t { for (i = 1; i <= NF; i++) if ($i == "executions/s,") print $(i - 1) }' "$scratch/fuzz"; }
  numbers=$(rate fuzz_numbers)
  for pair in "differential matcher:fuzz_matcher:1500" "line reading:fuzz_line_file:15000" "line writing:fuzz_line_write:15000"; do
    IFS=: read -r what target goal <<<"$pair"
    ours=$(rate "$target")
    rows+=("$(awk -v w="$what" -v o="${ours:-0}" -v p="${numbers:-0}" -v g="$goal" -v s="$fuzz_seconds" 'BEGIN {
      printf "| fuzzing, %s, %d s | %d execs/s | numbers %d execs/s | %.3fx | >= %d execs/s | %s | |", w, s, o, p, (p > 0 ? o / p : 0), g, (o >= g ? "yes" : "no") }')")
  done
else
  rows+=("| fuzzing, executions per second | not run (BENCH_FUZZ_SECONDS=0 or no clang++) | | | | | make fuzz prints each target's executions per second |")
fi

# ---- the table ----------------------------------------------------------------
echo "Median of $runs alternating runs; ratio = ours / peer. Fuzzing: one run of each target."
echo
echo "| work | ours | peer | ratio | goal | met | also |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
