#!/usr/bin/env bash
# DESCFIND against wc -l reading the same list in the same run: 4000 names
# in a download directory, one file list of 1,000,000 lines in which some
# names are still missing at its end (so the whole list is read). Then the
# real file lists of the shared data, and the matcher benchmark when built.
# Wall time is the best of five runs, peak memory from /usr/bin/time.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lines=${LINES_IN_LIST:-1000000}
names=${NAMES:-4000}
descfind="$build/descfind/descfind"
lists="$root/../shared/data/filelists"
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (package time)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

now() { date +%s.%N; }
# best_of label command...: prints the best wall time of five runs in seconds
best_of() {
  local best=""
  for _ in 1 2 3 4 5; do
    rm -f FILES.BBS
    local start end
    start=$(now)
    "$@" </dev/null >/dev/null
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
  done
  echo "$best"
}
# usage: peak KB and processor seconds (user + system) of one run
usage() { /usr/bin/time -f "%M %U %S" -o "$scratch/usage" "$@" </dev/null >/dev/null; rm -f FILES.BBS; cat "$scratch/usage"; }

compare() {  # label list-files...
  local label=$1
  shift
  cat "$@" >/dev/null  # both read from the page cache
  local t_desc t_wc u_desc u_wc
  t_desc=$(best_of ./descfind 'dl/*.*')
  t_wc=$(best_of wc -l "$@")
  u_desc=$(usage ./descfind 'dl/*.*')
  u_wc=$(usage wc -l "$@")
  awk -v l="$label" -v d="$t_desc" -v w="$t_wc" -v ud="$u_desc" -v uw="$u_wc" 'BEGIN {
    split(ud, a, " "); split(uw, b, " "); cd = a[2] + a[3]; cw = b[2] + b[3]
    printf "%s\n", l
    printf "  descfind %.3f s wall, %.2f s processor, peak %d KB\n", d, cd, a[1]
    printf "  wc -l    %.3f s wall, %.2f s processor, peak %d KB\n", w, cw, b[1]
    printf "  ratio    %.2f x wc -l (wall)\n", d / w }'
}

# ---- generated: 4000 names, 1,000,000 list lines ------------------------------
cd "$scratch"
ln -s "$descfind" descfind
bash "$here/make_list.sh" "$names" "$lines"
printf 'big.lst 1 34\r\n' > descfind.cfg
compare "generated: $names names, $(wc -l < big.lst) list lines, $(du -k big.lst | cut -f1) KB" big.lst
./descfind 'dl/*.*' </dev/null | tr '\r' '\n' | grep -a 'Lines:' | tail -1 | sed 's/^/  last progress: /'
rm -f FILES.BBS

# ---- the real file lists --------------------------------------------------------
if [ -d "$lists" ]; then
  rm -rf dl big.lst && mkdir dl
  cp "$lists"/*.lst .
  # every seventh named entry of the large index, and ten names found nowhere
  awk 'NR % 7 == 0 && /^[A-Z0-9$&#@!%_-]+(\.[A-Z0-9$&#@!%_-]+)? / { print $1 }' cpmcd-index.lst | sort -u | head -3990 |
    while read -r n; do : > "dl/$n"; done
  for i in 0 1 2 3 4 5 6 7 8 9; do : > "dl/MISSING$i.XYZ"; done
  printf 'cpmcd-index.lst 1 34\r\nznode3-uploads-index.lst 1 34\r\nznode3-uploads-filesbbs.lst 1 14\r\n' > descfind.cfg
  compare "real lists: $(ls dl | wc -l) names, $(cat ./*.lst | wc -l) list lines" cpmcd-index.lst znode3-uploads-index.lst znode3-uploads-filesbbs.lst
else
  echo "real lists not found at $lists"
fi

# ---- the matcher alone ------------------------------------------------------------
if [ -x "$build/bench/descfind/descfind_matcher_bench" ]; then
  "$build/bench/descfind/descfind_matcher_bench" --benchmark_min_time=0.2
fi
