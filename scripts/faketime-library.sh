#!/usr/bin/env bash
# The one reader of faketime-places.txt: prints the first libfaketime.so.1
# of the places there, or nothing.
#   faketime-library.sh                 this machine's own (the install check,
#                                       the demo): after make cross the other
#                                       targets' libraries stand beside it and
#                                       would not load into this machine's
#                                       programs, so "*" is its multiarch
#                                       directory
#   faketime-library.sh --arch=MULTIARCH  a build target's (the tests' build:
#                                       CMAKE_LIBRARY_ARCHITECTURE); empty, the
#                                       places without "*" alone
#   faketime-library.sh --any           of any architecture (the dependency
#                                       check)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case ${1-} in
  --any) multiarch='*' ;;
  --arch=*) multiarch=${1#--arch=} ;;
  '') multiarch=$(g++ -print-multiarch 2>/dev/null || gcc -print-multiarch 2>/dev/null || true) ;;
  *) echo "usage: faketime-library.sh [--arch=MULTIARCH | --any]" >&2; exit 2 ;;
esac
while IFS= read -r dir; do
  case $dir in /*) ;; *) continue ;; esac
  [ -n "$multiarch" ] || case $dir in *'*'*) continue ;; esac
  for lib in ${dir//\*/$multiarch}/libfaketime.so.1; do
    [ -f "$lib" ] && { echo "$lib"; exit 0; }
  done
done <"$here/faketime-places.txt"
exit 0
