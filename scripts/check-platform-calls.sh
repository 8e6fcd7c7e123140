#!/usr/bin/env bash
# Fails when a platform object calls a function that a platform file of the
# same or a higher rank defines (scripts/platform-ranks.sh), the calls through
# platform.h included, which the include check cannot see. A call circle
# among the platform files cannot pass.
# Usage: check-platform-calls.sh NM OBJECT...   (the kvplatform objects; a
# CMake list of them, separated by semicolons, counts as several)
set -euo pipefail
source "$(dirname "$0")/platform-ranks.sh"
nm_tool=$1
shift
objects=()
for argument in "$@"; do
  IFS=';' read -ra listed <<< "$argument"
  objects+=("${listed[@]}")
done

part_of() { local name; name=$(basename "$1"); echo "${name%%.*}"; }

declare -A owner rank
for object in "${objects[@]}"; do
  part=$(part_of "$object")
  rank[$part]=$(platform_rank "$part")
  [ -n "${rank[$part]}" ] || continue
  while read -r symbol; do owner[$symbol]=$part; done \
    < <("$nm_tool" --defined-only -g "$object" | awk 'NF == 3 && $2 ~ /^[TDBRVW]$/ {print $3}')
done

failed=0
checked=0
for object in "${objects[@]}"; do
  part=$(part_of "$object")
  from=${rank[$part]}
  [ -n "$from" ] || continue
  checked=$((checked + 1))
  while read -r symbol; do
    target=${owner[$symbol]:-}
    [ -n "$target" ] && [ "$target" != "$part" ] || continue
    to=${rank[$target]}
    if [ "$to" -ge "$from" ]; then
      echo "check-platform-calls: $part (rank $from) uses $(c++filt "$symbol" 2>/dev/null || echo "$symbol") of $target (rank $to)" >&2
      failed=1
    fi
  done < <("$nm_tool" -u "$object" | awk '{print $NF}')
done

if [ $checked -eq 0 ]; then
  echo "check-platform-calls: no platform object given" >&2
  exit 1
fi
[ $failed -eq 0 ] && echo "check-platform-calls: $checked platform files call one way"
exit $failed
