#!/usr/bin/env bash
# The platform's one rule, checked on the built objects (the calls through
# platform.h included):
#   1. The host leaves (platform_host, platform_diagnostics, platform_names,
#      and a leaf a port adds, such as platform_cpu) call nothing above them.
#   2. The console (platform_console), the leaf of every way out, calls only
#      the host leaves.
#   3. The services that can end the program (platform_signals,
#      platform_screen, platform_files, platform_search, platform_listing, platform_child) call
#      the tiers below and one another.
#   4. The start room (platform_start), the Linux side, may call any tier;
#      no platform file calls it.
# Within a tier the calls never close a circle (tsort finds one).
# Usage: check-platform-calls.sh NM OBJECT...   (the kvplatform objects; a
# CMake list of them, separated by semicolons, counts as several)
set -euo pipefail
nm_tool=$1
shift

tier_of() {  # platform_<part>
  case $1 in
    platform_console) echo 2 ;;
    platform_signals | platform_screen | platform_files | platform_search | platform_listing | platform_child) echo 3 ;;
    platform_start) echo 4 ;;
    platform_*) echo 1 ;;
    *) echo "" ;;
  esac
}

objects=()
for argument in "$@"; do
  IFS=';' read -ra listed <<< "$argument"
  objects+=("${listed[@]}")
done

part_of() { local name; name=$(basename "$1"); echo "${name%%.*}"; }

declare -A owner
for object in "${objects[@]}"; do
  part=$(part_of "$object")
  [ -n "$(tier_of "$part")" ] || continue
  while read -r symbol; do owner[$symbol]=$part; done \
    < <("$nm_tool" --defined-only -g "$object" | awk 'NF == 3 && $2 ~ /^[TDBRVW]$/ {print $3}')
done

failed=0
checked=0
edges=""
for object in "${objects[@]}"; do
  part=$(part_of "$object")
  from=$(tier_of "$part")
  [ -n "$from" ] || continue
  checked=$((checked + 1))
  while read -r symbol; do
    target=${owner[$symbol]:-}
    [ -n "$target" ] && [ "$target" != "$part" ] || continue
    to=$(tier_of "$target")
    edges+="$part $target"$'\n'
    if [ "$to" -gt "$from" ] || { [ "$to" -eq "$from" ] && [ "$from" -eq 2 ]; }; then
      echo "check-platform-calls: $part (tier $from) uses $(c++filt "$symbol" 2>/dev/null || echo "$symbol") of $target (tier $to)" >&2
      failed=1
    fi
  done < <("$nm_tool" -u "$object" | awk '{print $NF}')
done

if [ $checked -eq 0 ]; then
  echo "check-platform-calls: no platform object given" >&2
  exit 1
fi
if ! printf '%s' "$edges" | sort -u | tsort >/dev/null 2>/tmp/check-platform-calls.$$; then
  echo "check-platform-calls: the calls close a circle:" >&2
  cat /tmp/check-platform-calls.$$ >&2
  failed=1
fi
rm -f /tmp/check-platform-calls.$$
[ $failed -eq 0 ] && echo "check-platform-calls: $checked platform files call one way, down the tiers"
exit $failed
