#!/usr/bin/env bash
# USERLIST on a user file of 100,000 records: records per second with the
# list going to a file (buffered output) and to /dev/null (a character
# device: one write per line), and, when strace is there, the system calls
# per record.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
records=${RECORDS:-100000}
userlist="$build/userlist/userlist"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$here/../../examples/userlist/make_users.py" "$scratch/K-USERS.BBS" "$records"
cd "$scratch"

now() { date +%s.%N; }
rate() {  # label, output target
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(now)
    "$userlist" >"$2"
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
  done
  awk -v n="$records" -v t="$best" -v l="$1" 'BEGIN { printf "%-22s %8.3f s  %10.0f records/s\n", l, t, n / t }'
}

lines=$("$userlist" | wc -l)
[ "$lines" -eq "$records" ] || { echo "expected $records lines, got $lines" >&2; exit 1; }
rate "to a file" "$scratch/LIST.TXT"
rate "to /dev/null" /dev/null

if command -v strace >/dev/null; then
  for target in "$scratch/LIST.TXT" /dev/null; do
    strace -c -f -o "$scratch/calls" "$userlist" >"$target"
    awk -v n="$records" -v t="$target" '
      $NF == "total" { total = $4 }
      $NF ~ /^(read|write|lseek|fstat|newfstatat|statx)$/ { per[$NF] = $4 }
      END {
        printf "system calls per record (to %s): %.2f total", (t ~ /null$/ ? "/dev/null" : "a file"), total / n
        for (c in per) printf ", %s %.2f", c, per[c] / n
        printf "\n"
      }' "$scratch/calls"
  done
else
  echo "strace not found: system calls per record not counted"
fi
