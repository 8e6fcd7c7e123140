#!/usr/bin/env bash
# DESCFIND on a small download directory: copies the example into a scratch
# directory, puts the program (a link named descfind) beside descfind.cfg,
# runs it on 'download/*.*' and shows the console and then FILES.BBS.
set -euo pipefail
source "$(dirname "$0")/../demo-scratch.sh"
descfind_example
echo "== DESCFIND: descfind 'download/*.*' in $scratch"
./descfind 'download/*.*' </dev/null
echo "exit code $?"
echo
echo "== FILES.BBS (CR LF line ends shown as \$):"
sed 's/\r$/$/' FILES.BBS
