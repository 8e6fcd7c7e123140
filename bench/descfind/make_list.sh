#!/usr/bin/env bash
# The generated DESCFIND workload, made in the current directory: NAMES empty
# files in dl/ and big.lst, a CR LF list of LINES lines in which every name
# but the last ten stands once, in lower case, spread evenly to the end, with
# a continuation line every 97 lines. The same seed gives the same bytes.
#
#   make_list.sh NAMES LINES
set -euo pipefail
names=$1
lines=$2
mkdir -p dl
awk -v names="$names" -v lines="$lines" -v dir="dl" '
  function word(n,   s, i) { s = ""; for (i = 0; i < n; i++) s = s substr(alpha, int(rand() * 36) + 1, 1); return s }
  function fresh(   n) { do n = word(3 + int(rand() * 6)) "." ext[int(rand() * 5)]; while (n in used); used[n] = 1; return n }
  BEGIN {
    srand(1994); alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    split("ZIP ARJ LZH TXT EXE", e, " "); for (i = 0; i < 5; i++) ext[i] = e[i + 1]
    for (i = 0; i < names; i++) { dirname[i] = fresh(); print "" > (dir "/" dirname[i]) ; close(dir "/" dirname[i]) }
    found = names - 10; step = int(lines / (found + 1))
    k = 0
    for (i = 1; i <= lines; i++) {
      if (k < found && i >= (k + 1) * step) n = tolower(dirname[k++]); else n = fresh()
      printf "%-12s%9d  %02d-%02d-94  Description of %s, some words more\r\n", n, int(rand() * 999999), 1 + int(rand() * 12), 1 + int(rand() * 28), n > "big.lst"
      if (i % 97 == 0) { printf "%31s| continued description text\r\n", "" > "big.lst"; i++ }
    }
  }'
