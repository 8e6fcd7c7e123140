#!/usr/bin/env bash
# DESCFIND against wc -l reading the same list in the same run: 4000 names
# in a download directory, one file list of 1,000,000 lines in which some
# names are still missing at its end (so the whole list is read). Then the
# real file lists of the shared data, and the matcher benchmark when built.
# Wall time is the best of three runs, peak memory from /usr/bin/time.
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
# best_of label command...: prints the best wall time of three runs in seconds
best_of() {
  local best=""
  for _ in 1 2 3; do
    rm -f FILES.BBS
    local start end
    start=$(now)
    "$@" </dev/null >/dev/null
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
  done
  echo "$best"
}
peak_kb() { /usr/bin/time -f "%M" -o "$scratch/peak" "$@" </dev/null >/dev/null; rm -f FILES.BBS; cat "$scratch/peak"; }

compare() {  # label list-files...
  local label=$1
  shift
  cat "$@" >/dev/null  # both read from the page cache
  local t_desc t_wc m_desc m_wc
  t_desc=$(best_of ./descfind 'dl/*.*')
  t_wc=$(best_of wc -l "$@")
  m_desc=$(peak_kb ./descfind 'dl/*.*')
  m_wc=$(peak_kb wc -l "$@")
  awk -v l="$label" -v d="$t_desc" -v w="$t_wc" -v md="$m_desc" -v mw="$m_wc" 'BEGIN {
    printf "%s\n  descfind %.3f s, peak %d KB\n  wc -l    %.3f s, peak %d KB\n  ratio    %.2f x wc -l\n", l, d, md, w, mw, d / w }'
}

# ---- generated: 4000 names, 1,000,000 list lines ------------------------------
cd "$scratch"
mkdir dl
ln -s "$descfind" descfind
awk -v names="$names" -v lines="$lines" -v dir="dl" '
  function word(n,   s, i) { s = ""; for (i = 0; i < n; i++) s = s substr(alpha, int(rand() * 36) + 1, 1); return s }
  function fresh(   n) { do n = word(3 + int(rand() * 6)) "." ext[int(rand() * 5)]; while (n in used); used[n] = 1; return n }
  BEGIN {
    srand(1994); alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    split("ZIP ARJ LZH TXT EXE", e, " "); for (i = 0; i < 5; i++) ext[i] = e[i + 1]
    for (i = 0; i < names; i++) { dirname[i] = fresh(); print "" > (dir "/" dirname[i]) ; close(dir "/" dirname[i]) }
    # every directory name but the last ten stands somewhere in the list,
    # in lower case, one every step lines
    found = names - 10; step = int(lines / (found + 1))
    k = 0
    for (i = 1; i <= lines; i++) {
      if (k < found && i >= (k + 1) * step) n = tolower(dirname[k++]); else n = fresh()
      printf "%-12s%9d  %02d-%02d-94  Description of %s, some words more\r\n", n, int(rand() * 999999), 1 + int(rand() * 12), 1 + int(rand() * 28), n > "big.lst"
      if (i % 97 == 0) { printf "%31s| continued description text\r\n", "" > "big.lst"; i++ }
    }
  }'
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
