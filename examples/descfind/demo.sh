#!/usr/bin/env bash
# DESCFIND on a small download directory: copies the example into a scratch
# directory, puts the program (a link named descfind) beside descfind.cfg,
# runs it on 'download/*.*' and shows the console and then FILES.BBS.
set -euo pipefail
build=$(cd "${1:-build-make}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$here/download" "$here/lists" "$here/descfind.cfg" "$scratch/"
# The configuration file is found beside the program under its own name;
# links are not followed, so the link's directory is the one that counts.
ln -s "$build/descfind/descfind" "$scratch/descfind"
cd "$scratch"
echo "== DESCFIND: descfind 'download/*.*' in $scratch"
./descfind 'download/*.*' </dev/null
echo "exit code $?"
echo
echo "== FILES.BBS (CR LF line ends shown as \$):"
sed 's/\r$/$/' FILES.BBS
