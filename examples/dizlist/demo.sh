#!/usr/bin/env bash
# DIZLIST on a small download directory: the descriptions its archives carry
# (a ZIP, a 7-Zip and an LHA archive) and its DESCRIPT.ION as a list, then
# DESCFIND with the board's list first and that list after it, then the
# report of what FILES.BBS leaves undescribed.
set -euo pipefail
source "$(dirname "$0")/../demo-scratch.sh"
descfind_example
echo "== DIZLIST: dizlist download > DIZLIST.LST (CR LF line ends shown as \$):"
"$build/dizlist/dizlist" download > DIZLIST.LST
echo "exit code $?"
sed 's/\r$/$/' DIZLIST.LST
echo
echo "== descfind.cfg: the board's list first, DIZLIST.LST after it"
sed 's/\r$//' descfind.cfg
./descfind 'download/*.*' </dev/null >/dev/null
echo
echo "== FILES.BBS:"
sed 's/\r$/$/' FILES.BBS
cp FILES.BBS download/
echo
echo "== dizlist --report download"
"$build/dizlist/dizlist" --report download | sed 's/\r$//'
