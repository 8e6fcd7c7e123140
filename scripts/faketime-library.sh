#!/usr/bin/env bash
# Prints the libfaketime.so.1 of this machine's own architecture, the first
# of the places in faketime-places.txt that holds it, or nothing. After
# make cross, the other targets' libraries stand beside it and would not
# load into this machine's programs, so "*" is this machine's multiarch
# directory here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
multiarch=$(g++ -print-multiarch 2>/dev/null || gcc -print-multiarch 2>/dev/null || true)
while IFS= read -r dir; do
  case $dir in /*) ;; *) continue ;; esac
  [ -n "$multiarch" ] || case $dir in *'*'*) continue ;; esac
  lib="${dir//\*/$multiarch}/libfaketime.so.1"
  [ -f "$lib" ] && { echo "$lib"; exit 0; }
done <"$here/faketime-places.txt"
exit 0
