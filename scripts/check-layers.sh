#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer. The layers,
# lowest first, one library each (runtime/CMakeLists.txt links them the same
# way, each to the one below):
#   0 kvstrings    runtime: bounded strings, numbers, shown names, code page glyphs, error codes
#   1 kvplatform   runtime/platform.h and runtime/platform/
#   2 kverrorstop  runtime/error_stop
#   3 kvfiles      runtime/line_file, line_ends, record_file, heap
#   4 kvprogram    runtime/program
#   5 programs     descfind/, atclock/, userlist/, dizlist/
# Inside the platform its files call down its tiers: check-platform-calls.sh
# checks that on the built objects.
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {  # path relative to the project root
  case $1 in
    runtime/bounded_string.* | runtime/numbers.* | runtime/shown_names.* | runtime/code_page_glyphs.* | runtime/dos_errors.h) echo 0 ;;
    runtime/platform.h | runtime/platform/*) echo 1 ;;
    runtime/error_stop.*) echo 2 ;;
    runtime/line_file.* | runtime/line_ends.h | runtime/line_scan_*.cpp | runtime/record_file.* | runtime/heap.*) echo 3 ;;
    runtime/program.*) echo 4 ;;
    descfind/* | atclock/* | userlist/* | dizlist/*) echo 5 ;;
    *) echo "" ;;
  esac
}

# The file an include names, looked up beside the includer, then in runtime/.
resolve() {  # includer-dir header
  if [ -f "$1/$2" ]; then echo "${1#./}/$2"; elif [ -f "runtime/$2" ]; then echo "runtime/$2"; else echo ""; fi
}

failed=0
while IFS= read -r file; do
  file=${file#./}
  from=$(layer_of "$file")
  if [ -z "$from" ]; then
    echo "check-layers: $file belongs to no layer" >&2
    failed=1
    continue
  fi
  while IFS= read -r header; do
    target=$(resolve "$(dirname "$file")" "$header")
    [ -n "$target" ] || continue
    to=$(layer_of "$target")
    if [ -n "$to" ] && [ "$to" -gt "$from" ]; then
      echo "check-layers: $file (layer $from) includes $target (layer $to)" >&2
      failed=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find runtime descfind atclock userlist dizlist -name '*.cpp' -o -name '*.h' | sort)

[ $failed -eq 0 ] && echo "check-layers: every include points down"
exit $failed
