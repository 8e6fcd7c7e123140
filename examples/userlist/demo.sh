#!/usr/bin/env bash
# Lists the sample user file K-USERS.BBS (made by make_users.py) with the
# userlist of the build in $1, from a scratch directory.
set -euo pipefail
source "$(dirname "$0")/../demo-scratch.sh"
cp "$here/K-USERS.BBS" "$scratch/"
echo "== userlist (K-USERS.BBS, $(($(stat -c %s "$here/K-USERS.BBS") / 512)) records)"
cd "$scratch"
"$build/userlist/userlist"
