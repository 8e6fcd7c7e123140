#!/usr/bin/env bash
# Prints the project's version. It is written once, in project() of
# CMakeLists.txt; the programs get it from there through the build, and the
# scripts that name files or check answers by version read it here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(kelvane_utilities VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "project-version.sh: no version in $root/CMakeLists.txt" >&2; exit 1; }
echo "$version"
