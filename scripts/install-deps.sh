#!/usr/bin/env bash
# Installs Debian packages when they are missing: the ones given as
# arguments, or without arguments all that building and testing need. Runs as
# root on a fresh machine; does nothing when all are there.
#   install-deps.sh                     build, tests, benchmarks and fuzzing
#   install-deps.sh dpkg-dev file       just these (make package, the install check)
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(cmake make g++ libgtest-dev libbenchmark-dev faketime tmux time strace clang libclang-rt-14-dev)
for pkg in "${wanted[@]}"; do
  have "$pkg" || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${need[*]} (run as root or install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${need[@]}"
