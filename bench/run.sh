#!/usr/bin/env bash
# The speed report: one table, one row per kind of work, covering every
# benchmark make bench builds. Each program is timed against a peer that
# does the least the same work needs (reading the list once, walking the
# directory once, reading the user file once), by one helper: both command
# lines run RUNS times (at least 41), alternating, and the ratio is the
# median of the RUNS ratios of a pair, so a machine whose speed drifts
# between minutes still gives a figure that holds; the times are each
# command's median and show the scale. Floor rows beside DESCFIND's show
# what its list pass cannot go below on this machine: the list read alone,
# read with its CRs marked and met, and the run with an empty list. The data
# is generated here (the same seed, the same bytes); the real file lists
# beside the project (../shared/data/filelists, or FILELISTS) give rows
# more, or a row that says they are missing.
#
#   bench/run.sh BUILD [PORTABLE [STATIC]]
#     BUILD holds descfind, atclock, kvcommand, userlist, dizlist,
#     bench/descfind/descfind_matcher_bench and bench/bench_floor (Release,
#     -DKV_BENCH=ON); PORTABLE, when given, a descfind built with
#     -DKV_PORTABLE=ON, timed against BUILD's on the same list (the plain
#     loops against the vector forms); STATIC, when given, descfind and
#     userlist linked -static, for floor rows of what the dynamic loader
#     costs (the release tarballs are static, the Debian package is not).
#
#   BEFORE=DIR bench/run.sh ...
#     DIR is a build of an earlier commit (as BUILD, -DKV_BENCH=ON; and
#     BEFORE_PORTABLE=DIR its portable descfind): its programs run in the
#     same rounds as BUILD's and their peers, so each program's row also
#     gives the earlier ratio from the same minutes of the machine.
#
# Fuzzing rates are not speed: make fuzz reports each target's executions
# per second.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${RUNS:-41}
(( runs >= 41 )) || { echo "bench: RUNS=$runs: the ratios need at least 41 pairs" >&2; exit 1; }
lines=${LINES_IN_LIST:-1000000}
names=${NAMES:-4000}
files=${SCAN_FILES:-70000}
records=${RECORDS:-100000}
wait_seconds=${ATCLOCK_SECONDS:-60}
# The real lists stand beside the project (a checkout's or a worktree's)
# unless FILELISTS names them.
lists=${FILELISTS:-}
for place in "$root/../shared/data/filelists" "$root/../../shared/data/filelists"; do
  [ -n "$lists" ] || [ ! -d "$place" ] || lists=$(cd "$place" && pwd)
done
lists=${lists:-$root/../shared/data/filelists}
descfind="$build/descfind/descfind"
portable=${2:+$(cd "$2" && pwd)/descfind/descfind}
static=${3:+$(cd "$3" && pwd)}
before=${BEFORE:+$(cd "$BEFORE" && pwd)}
before_portable=${BEFORE_PORTABLE:+$(cd "$BEFORE_PORTABLE" && pwd)/descfind/descfind}
atclock="$build/atclock/atclock"
kvcommand="$build/atclock/kvcommand"
userlist="$build/userlist/userlist"
dizlist="$build/dizlist/dizlist"
matcher="$build/bench/descfind/descfind_matcher_bench"
archives=${DIZLIST_ARCHIVES:-4000}
floor="$build/bench/bench_floor"
for program in "$descfind" "$atclock" "$kvcommand" "$userlist" "$dizlist" "$matcher" "$floor"; do
  [ -x "$program" ] || { echo "bench: $program not built (make bench builds it)" >&2; exit 1; }
done
for program in ${static:+"$static/descfind/descfind" "$static/userlist/userlist"} \
               ${before:+"$before/descfind/descfind" "$before/userlist/userlist"} ${before_portable:+"$before_portable"}; do
  [ -x "$program" ] || { echo "bench: $program not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time not found (package time)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# median_pair OURS PEER [OTHER]: runs both command lines RUNS times,
# alternating, in the current directory (bench/pairs.py: no shell between,
# FILES.BBS removed before each run); prints OURS's and PEER's median wall
# times in seconds and the median of the RUNS ratios OURS / PEER, then, for
# an OTHER command line (not empty: an earlier build's, or the dynamic build
# beside a static floor), its median and its ratio to PEER from the same
# rounds. A command line is a program and its arguments, and may
# end in >FILE; output goes to /dev/null otherwise.
median_pair() { python3 "$here/pairs.py" "$runs" "$1" "$2" ${3:+"$3"} </dev/null; }

# before_note T_BEFORE RATIO_BEFORE: the earlier build's figure for a row's
# last column ("" without BEFORE).
before_note() {
  [ -n "${2:-}" ] || return 0
  awk -v t="$1" -v r="$2" 'BEGIN { printf "before: %.3fx (%.2f ms)", r, t * 1000 }'
}
# dynamic_note T RATIO: a static floor row's last column: the program it
# stands for, the dynamic build, timed in the same rounds.
dynamic_note() {
  awk -v t="$1" -v r="$2" 'BEGIN {
    printf "no dynamic loader (as in the release tarballs); the dynamic build in the same rounds: %.3fx (%.2f ms)", r, t * 1000 }'
}
# joined TEXT...: the texts that are not empty, joined by "; ".
joined() {
  local out="" text
  for text in "$@"; do [ -z "$text" ] || out+="${out:+; }$text"; done
  printf '%s' "$out"
}
# as_program PROGRAM NAME CFG: NAME in the current directory runs PROGRAM
# with CFG as its configuration (the program reads NAME.cfg beside itself).
as_program() { ln -s "$1" "$2" && cp "$3" "$2.cfg"; }

# usage COMMAND...: what one run took besides wall time, from /usr/bin/time:
# "peak-KB user-seconds system-seconds elapsed-seconds".
usage() {
  /usr/bin/time -f '%M %U %S %e' -o "$scratch/usage" "$@" </dev/null >/dev/null 2>&1 || true
  rm -f FILES.BBS
  cat "$scratch/usage"
}
# The highest peak of five runs: the peak moves by a few pages from run to run.
peak_mib() {
  local most=0 kb
  for _ in 1 2 3 4 5; do
    kb=$(usage "$@" | awk '{ print $1 }')
    (( kb > most )) && most=$kb
  done
  awk -v k="$most" 'BEGIN { printf "%.2f", k / 1024 }'
}

rows=()
# row WORK OURS_S PEER_NAME PEER_S RATIO GOAL_RATIO EXTRA (GOAL_RATIO empty: no goal)
row() {
  rows+=("$(awk -v w="$1" -v o="$2" -v pn="$3" -v p="$4" -v r="$5" -v g="$6" -v x="$7" 'BEGIN {
    goal = (g == "" ? "" : sprintf("<= %gx", g)); met = (g == "" ? "" : r <= g ? "yes" : "no")
    printf "| %s | %.2f ms | %s %.2f ms | %.3fx | %s | %s | %s |", w, o * 1000, pn, p * 1000, r, goal, met, x }')")
}
# not_run WORK WHY: a row for work that could not be measured, saying why.
not_run() { rows+=("| $1 | not run: $2 | | | | | |"); }

# ---- DESCFIND: 4000 names, 1,000,000 list lines, names missing to the end ----
mkdir "$scratch/list" && cd "$scratch/list"
ln -s "$descfind" descfind
ln -s "$descfind" empty
bash "$here/descfind/make_list.sh" "$names" "$lines"
printf 'big.lst 1 34\r\n' > descfind.cfg
: > empty.lst
printf 'empty.lst 1 34\r\n' > empty.cfg
cat big.lst >/dev/null
big_lines=$(wc -l < big.lst)
earlier=""
if [ -n "$before" ]; then
  as_program "$before/descfind/descfind" descfind-before descfind.cfg
  as_program "$before/descfind/descfind" empty-before empty.cfg
fi
read -r t_ours t_peer ratio t_before ratio_before < <(median_pair "./descfind 'dl/*.*'" "wc -l big.lst" \
  "${before:+./descfind-before 'dl/*.*'}")
row "DESCFIND, $names names, $big_lines list lines ($(( $(stat -c %s big.lst) / 1000000 )) MB), names missing to the end" \
  "$t_ours" "wc -l" "$t_peer" "$ratio" 1.5 "$(joined "peak $(peak_mib ./descfind 'dl/*.*') MiB (goal < 2 MiB)" \
    "$(before_note "$t_before" "$ratio_before")" "${before:+peak before $(peak_mib ./descfind-before 'dl/*.*') MiB}")"
read -r t_ours t_peer ratio < <(median_pair "'$floor' read big.lst" "wc -l big.lst")
row "floor: the list read alone, as the fills read it (fills of 32768 bytes, host reads of 64 KiB)" \
  "$t_ours" "wc -l" "$t_peer" "$ratio" "" "no line looked at"
read -r t_ours t_peer ratio < <(median_pair "'$floor' marks big.lst" "wc -l big.lst")
row "floor: the list read, each fill's CRs marked and met one by one" "$t_ours" "wc -l" "$t_peer" "$ratio" "" \
  "the chosen form's marks, as DESCFIND's fills make them"
read -r t_ours t_peer ratio t_before ratio_before < <(median_pair "./empty 'dl/*.*'" "wc -l big.lst" \
  "${before:+./empty-before 'dl/*.*'}")
row "floor: DESCFIND with an empty list (start, banner, the scan of $names names, FILES.BBS)" \
  "$t_ours" "wc -l big.lst" "$t_peer" "$ratio" 0.2 "$(before_note "$t_before" "$ratio_before")"
read -r t_ours t_peer ratio < <(median_pair "'$floor' names dl" "wc -l big.lst")
row "floor: the directory of $names names read alone, as a directory search reads it" "$t_ours" "wc -l big.lst" \
  "$t_peer" "$ratio" "" "no name looked at: the host's part of the scan"
if [ -n "$static" ]; then
  as_program "$static/descfind/descfind" empty-static empty.cfg
  read -r t_ours t_peer ratio t_dynamic ratio_dynamic < <(median_pair "./empty-static 'dl/*.*'" "wc -l big.lst" \
    "./empty 'dl/*.*'")
  row "floor: the empty-list run of DESCFIND linked statically" "$t_ours" "wc -l big.lst" "$t_peer" "$ratio" "" \
    "$(dynamic_note "$t_dynamic" "$ratio_dynamic")"
fi
if [ -n "$portable" ]; then
  as_program "$portable" descfind-portable descfind.cfg
  [ -z "$before_portable" ] || as_program "$before_portable" portable-before descfind.cfg
  read -r t_plain t_vector ratio t_before ratio_before < <(median_pair "./descfind-portable 'dl/*.*'" \
    "./descfind 'dl/*.*'" "${before_portable:+./portable-before 'dl/*.*'}")
  row "DESCFIND as above, portable build (memchr, no vector forms)" "$t_plain" "vector build" "$t_vector" "$ratio" \
    1.25 "$(joined "-DKV_PORTABLE=ON" "$(before_note "$t_before" "$ratio_before")")"
else
  not_run "DESCFIND as above, portable build (memchr, no vector forms)" "no portable build given (make bench gives one)"
fi
cd "$scratch" && rm -rf "$scratch/list"

# ---- DESCFIND on the real file lists ------------------------------------------
# Every fifth line of the large index that names a file gives a name (about
# 3,800 of them), and ten names are found nowhere. The start's share is the
# run with an empty list against the whole run: what the lists add to it.
real="DESCFIND, the real file lists"
if [ -d "$lists" ]; then
  mkdir -p "$scratch/real/dl" && cd "$scratch/real"
  ln -s "$descfind" descfind
  ln -s "$descfind" empty
  cp "$lists"/*.lst .
  awk 'NR % 5 == 0 && /^[A-Z0-9$&#@!%_-]+(\.[A-Z0-9$&#@!%_-]+)? / { print $1 }' cpmcd-index.lst | sort -u | head -3990 |
    while read -r n; do : > "dl/$n"; done
  for i in 0 1 2 3 4 5 6 7 8 9; do : > "dl/MISSING$i.XYZ"; done
  printf 'cpmcd-index.lst 1 34\r\nznode3-uploads-index.lst 1 34\r\nznode3-uploads-filesbbs.lst 1 14\r\n' > descfind.cfg
  : > empty.lst
  printf 'empty.lst 1 34\r\n' > empty.cfg
  real_lists="cpmcd-index.lst znode3-uploads-index.lst znode3-uploads-filesbbs.lst"
  cat $real_lists >/dev/null
  real_names=$(ls dl | wc -l)
  real_lines=$(cat $real_lists | wc -l)
  if [ -n "$before" ]; then
    as_program "$before/descfind/descfind" descfind-before descfind.cfg
    as_program "$before/descfind/descfind" empty-before empty.cfg
  fi
  read -r t_ours t_peer ratio t_before ratio_before < <(median_pair "./descfind 'dl/*.*'" "wc -l $real_lists" \
    "${before:+./descfind-before 'dl/*.*'}")
  row "$real, $real_names names, $real_lines list lines" "$t_ours" "wc -l" "$t_peer" "$ratio" 2.5 \
    "$(joined "peak $(peak_mib ./descfind 'dl/*.*') MiB" "$(before_note "$t_before" "$ratio_before")")"
  read -r t_ours t_peer ratio t_before ratio_before < <(median_pair "./empty 'dl/*.*'" "wc -l $real_lists" \
    "${before:+./empty-before 'dl/*.*'}")
  row "floor: DESCFIND with an empty list on the same $real_names names (its start, banner and scan)" \
    "$t_ours" "wc -l" "$t_peer" "$ratio" "" "$(before_note "$t_before" "$ratio_before")"
  read -r t_ours t_peer ratio < <(median_pair "'$floor' names dl" "wc -l $real_lists")
  row "floor: the directory of $real_names names read alone, as a directory search reads it" "$t_ours" "wc -l" \
    "$t_peer" "$ratio" "" "no name looked at: the host's part of the scan"
  as_program "$descfind" usage /dev/null
  read -r t_ours t_peer ratio < <(median_pair "./usage" "wc -l $real_lists")
  row "floor: DESCFIND started with no argument (start, banner, usage text, end)" "$t_ours" "wc -l" "$t_peer" \
    "$ratio" "" "no directory, no list: the start alone"
  if [ -n "$static" ]; then
    as_program "$static/descfind/descfind" descfind-static descfind.cfg
    read -r t_ours t_peer ratio t_dynamic ratio_dynamic < <(median_pair "./descfind-static 'dl/*.*'" \
      "wc -l $real_lists" "./descfind 'dl/*.*'")
    row "floor: the same run of DESCFIND linked statically" "$t_ours" "wc -l" "$t_peer" "$ratio" "" \
      "$(dynamic_note "$t_dynamic" "$ratio_dynamic")"
  fi
  read -r t_empty t_whole ratio < <(median_pair "./empty 'dl/*.*'" "./descfind 'dl/*.*'")
  row "the start's share of it: DESCFIND with an empty list on the same $real_names names" "$t_empty" \
    "the whole run" "$t_whole" "$ratio" "" \
    "$(awk -v e="$t_empty" -v w="$t_whole" -v n="$real_lines" 'BEGIN { printf "the lists add %.2f ms, %.0f ns a line", (w - e) * 1000, (w - e) * 1e9 / n }')"
  cd "$scratch" && rm -rf "$scratch/real"
else
  not_run "$real" "$lists is missing"
fi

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
[ -z "$before" ] || as_program "$before/descfind/descfind" descfind-before descfind.cfg
read -r t_ours t_find ratio t_before ratio_before < <(median_pair "./descfind 'big/*.*'" "find big -name '*.*'" \
  "${before:+./descfind-before 'big/*.*'}")
read -r t_ours2 t_ls ratio2 < <(median_pair "./descfind 'big/*.*'" "ls -f big")
row "directory scan, $(ls -A big | grep -c '\.') files matching *.* (DESCFIND with an empty list)" \
  "$t_ours" "find -name" "$t_find" "$ratio" 1.0 \
  "$(joined "$(awk -v r="$ratio2" -v l="$t_ls" 'BEGIN { printf "%.2fx ls -f (%.1f ms)", r, l * 1000 }')" \
    "$(before_note "$t_before" "$ratio_before")")"
cd "$scratch" && rm -rf "$scratch/scan"

# ---- USERLIST: 100,000 records listed to a file, and to /dev/null ------------
mkdir "$scratch/users" && cd "$scratch/users"
python3 "$root/examples/userlist/make_users.py" K-USERS.BBS "$records"
listed=$("$userlist" </dev/null | wc -l)
[ "$listed" -eq "$records" ] || { echo "bench: userlist listed $listed lines of $records records" >&2; exit 1; }
cat K-USERS.BBS >/dev/null
# calls_per_record TARGET: system calls per record with the list going to TARGET
calls_per_record() {
  command -v strace >/dev/null || { echo "strace not installed"; return; }
  strace -c -f -o "$scratch/calls" "$userlist" </dev/null >"$1"
  awk -v n="$records" '$NF == "total" { printf "%.3f system calls per record", $4 / n }' "$scratch/calls"
}
size_mb=$(( $(stat -c %s K-USERS.BBS) / 1000000 ))
read -r t_ours t_peer ratio t_before ratio_before < <(median_pair "'$userlist' >LIST.TXT" "cat K-USERS.BBS" \
  "${before:+'$before/userlist/userlist' >LIST.TXT}")
row "USERLIST, $records records ($size_mb MB) listed to a file" \
  "$t_ours" "cat >/dev/null" "$t_peer" "$ratio" 1.3 \
  "$(joined "$(calls_per_record LIST.TXT) (goal <= 0.02)" "$(before_note "$t_before" "$ratio_before")")"
list_bytes=$(stat -c %s LIST.TXT)
read -r t_ours t_peer ratio < <(median_pair "'$floor' list K-USERS.BBS $list_bytes >LIST.TXT" "cat K-USERS.BBS")
row "floor: the user file read in USERLIST's blocks, $list_bytes bytes written to LIST.TXT in its blocks" \
  "$t_ours" "cat >/dev/null" "$t_peer" "$ratio" "" "no line built: what reading once and writing a list cost"
if [ -n "$static" ]; then
  read -r t_ours t_peer ratio t_dynamic ratio_dynamic < <(median_pair "'$static/userlist/userlist' >LIST.TXT" \
    "cat K-USERS.BBS" "'$userlist' >LIST.TXT")
  row "floor: the same USERLIST run, linked statically" "$t_ours" "cat >/dev/null" "$t_peer" "$ratio" "" \
    "$(dynamic_note "$t_dynamic" "$ratio_dynamic")"
fi
read -r t_ours t_peer ratio t_before ratio_before < <(median_pair "'$userlist'" "cat K-USERS.BBS" \
  "${before:+'$before/userlist/userlist'}")
row "USERLIST as above, listed to /dev/null (a character device: one write per line)" \
  "$t_ours" "cat >/dev/null" "$t_peer" "$ratio" "" \
  "$(joined "$(calls_per_record /dev/null)" "$(before_note "$t_before" "$ratio_before")")"
cd "$scratch" && rm -rf "$scratch/users"

# ---- DIZLIST: 4000 ZIP archives of 1 MB, each with its FILE_ID.DIZ ------------
# Made once and kept in the bench build directory (4 GB): the payload of
# each is its own 1 MB of random bytes, stored, before its FILE_ID.DIZ, as
# an upload usually is. dizlist finds each description through the central
# directory; the peer unpacks the same member with unzip, one process per
# archive. Fewer runs: the peer takes seconds.
zips="$build/dizlist-bench-zips"
if [ ! -f "$zips/done-$archives" ]; then
  rm -rf "$zips" && mkdir -p "$zips"
  python3 - "$zips" "$archives" <<'PY'
import os, sys, zipfile
folder, count = sys.argv[1], int(sys.argv[2])
rng = __import__("random").Random(33)
for i in range(count):
    with zipfile.ZipFile(os.path.join(folder, "U%05d.ZIP" % i), "w") as z:
        z.writestr(zipfile.ZipInfo("PROGRAM.EXE", (2020, 1, 1, 0, 0, 0)), rng.randbytes(1 << 20))
        z.writestr(zipfile.ZipInfo("FILE_ID.DIZ", (2020, 1, 1, 0, 0, 0)),
                   "Upload %d: a program of one megabyte\r\n  with its second line\r\n" % i, zipfile.ZIP_DEFLATED)
PY
  : >"$zips/done-$archives"
fi
cd "$zips"
listed=$("$dizlist" . '*.ZIP' </dev/null | grep -c '^U')
[ "$listed" -eq "$archives" ] || { echo "bench: dizlist listed $listed of $archives archives" >&2; exit 1; }
cat ./*.ZIP >/dev/null
saved_runs=$runs
runs=${DIZLIST_RUNS:-3}
read -r t_ours t_peer _ < <(median_pair "'$dizlist' . '*.ZIP'" "sh -c 'for f in ./*.ZIP; do unzip -p \"\$f\" FILE_ID.DIZ; done'")
runs=$saved_runs
size_total=$(du -cb ./*.ZIP | tail -n 1 | cut -f 1)
if command -v strace >/dev/null; then
  strace -f -e trace=read -o "$scratch/reads" "$dizlist" . '*.ZIP' </dev/null >/dev/null 2>&1
  read_total=$(awk '/^[0-9]+ +read\(/ { n = $NF; if (n ~ /^[0-9]+$/) s += n } /^read\(/ { n = $NF; if (n ~ /^[0-9]+$/) s += n } END { print s + 0 }' "$scratch/reads")
  per_archive=$(awk -v r="$read_total" -v n="$archives" -v t="$size_total" 'BEGIN { printf "%.0f bytes read per archive of %.0f (%.2f%%)", r / n, t / n, 100 * r / t }')
else
  per_archive="strace not installed: bytes read not measured"
fi
rows+=("$(awk -v o="$t_ours" -v p="$t_peer" -v n="$archives" -v x="$per_archive" -v m="$(peak_mib "$dizlist" . '*.ZIP')" 'BEGIN {
  r = o / p
  printf "| DIZLIST, %d ZIP archives of 1 MB, FILE_ID.DIZ of each | %.1f ms | unzip -p loop %.1f ms | %.3fx (%.1fx faster) | <= 0.1x | %s | %s; peak %s MiB |",
    n, o * 1000, p * 1000, r, p / o, (r <= 0.1 ? "yes" : "no"), x, m }')")
cd "$scratch"

# ---- ATCLOCK: processor time while it waits -----------------------------------
# A target the clock never shows, three waits at once for ATCLOCK_SECONDS
# (at least a minute): in the foreground of a terminal, as a background job
# of an interactive shell, and redirected (</dev/null >/dev/null). Each
# wait sleeps between cycles, so each figure should stay near zero (the
# goal: under 1% of one core); the clock texts show the cycle's rate (about
# four a second). Then the background job gets SIGTERM from its shell:
# the time to its end (exit code 255) is a cycle at most.
while read -r mode cpu wall texts; do
  if [ "$mode" = ended ]; then
    rows+=("$(awk -v ms="$wall" -v rc="$texts" 'BEGIN {
      printf "| ATCLOCK as a background job, SIGTERM from its shell to the end of its wait | %d ms | | | < 250 ms | %s | exit code %s |",
        ms, (rc == 255 && ms < 250 ? "yes" : "no"), rc }')")
    continue
  fi
  rows+=("$(awk -v m="$mode" -v c="$cpu" -v e="$wall" -v t="$texts" 'BEGIN {
    what = m == "foreground" ? "in the foreground of a terminal" : m == "background" ? "as a background job of an interactive shell (no clock drawn)" : "redirected, </dev/null >/dev/null"
    p = (e > 0 ? 100 * c / e : 0)
    printf "| ATCLOCK waiting %.0f s, %s | %.1f ms processor | | | < 1%% of one core | %s | %.3f%% of one core, %d clock texts |",
      e, what, c * 1000, (p < 1 ? "yes" : "no"), p, t }')")
done < <(python3 "$here/atclock/wait_cpu.py" "$atclock" "$kvcommand" "$wait_seconds")

# ---- the matcher alone: descfind_matcher_bench --------------------------------
# Processor time per item (a line), as Google Benchmark measures it; each
# benchmark beside its peer: the name index beside the literal walk over the
# whole table. A benchmark without a peer stands alone.
"$matcher" --benchmark_min_time=0.2 --benchmark_format=csv </dev/null 2>/dev/null >"$scratch/matcher.csv" ||
  { echo "bench: descfind_matcher_bench failed" >&2; exit 1; }
while IFS= read -r line; do rows+=("$line"); done < <(awk -F, '
  function peer(n) {
    if (n ~ /^Indexed\//) { sub(/^Indexed/, "Literal", n); return n }
    return ""
  }
  function peer_name(n) { return n ~ /^Literal/ ? "literal walk" : n }
  $1 ~ /^"StopsInBuffer/ {
    name = $1; gsub(/"/, "", name); sub(/^StopsInBuffer\/?/, "", name); if (name == "memchr") name = "memchr (the portable build'"'"'s)"
    else if (name == "AVX512") name = "AVX-512"
    label = $8; gsub(/"/, "", label)
    if ($6 == "") scans[++scanCount] = sprintf("| stop marks of a fill, %s form | not on this processor | | | | | |", name)
    else scans[++scanCount] = sprintf("| stop marks of a fill, %s form | %.2f GB/s | | | | | %s%.0f bytes/s |", name, $6 / 1e9,
                                      label == "chosen" ? "the form this machine chose; " : "", $6)
    next
  }
  $1 ~ /^"/ && $7 != "" {
    name = $1; gsub(/"/, "", name); order[++count] = name; ns[name] = 1e9 / $7; rate[name] = $7
  }
  END {
    for (i = 1; i <= scanCount; i++) print scans[i]
    for (i = 1; i <= count; i++) {
      n = order[i]; p = peer(n)
      if (p != "" && (p in ns)) { taken[p] = 1 }
    }
    for (i = 1; i <= count; i++) {
      n = order[i]; if (n in taken) continue; p = peer(n)
      if (p != "" && (p in ns))
        printf "| matcher, %s | %.1f ns/line | %s %.1f ns/line | %.3gx | | | %.0f lines/s |\n", n, ns[n], peer_name(p), ns[p], ns[n] / ns[p], rate[n]
      else
        printf "| matcher, %s | %.1f ns/line | | | | | %.0f lines/s |\n", n, ns[n], rate[n]
    }
  }' "$scratch/matcher.csv")

# ---- the table ----------------------------------------------------------------
echo "$runs alternating pairs a row: ratio = the median of the pairs' ratios ours / peer, times the"
echo "median of each; matcher rows: processor time per line from descfind_matcher_bench. Load at the"
echo "start: $(cut -d' ' -f1-3 /proc/loadavg). Fuzzing rates: make fuzz."
echo
echo "| work | ours | peer | ratio | goal | met | also |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
