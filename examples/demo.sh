#!/usr/bin/env bash
# Runs each program on the bundled example, from a scratch directory.
set -euo pipefail
build=$(cd "${1:-build-make}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*/demo.sh; do
  [ -f "$script" ] || continue
  bash "$script" "$build"
done
