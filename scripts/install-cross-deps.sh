#!/usr/bin/env bash
# Installs what building for and running on a foreign Debian architecture
# takes, for each architecture given (arm64, armhf): the cross compiler, the
# target's C and C++ libraries, GoogleTest and libfaketime as multiarch
# packages, and qemu-user-static with binfmt-support to run its programs.
# Runs as root on a fresh machine; does nothing when all are there.
#   install-cross-deps.sh arm64 armhf
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
triplet() {
  case "$1" in
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    *) echo "install-cross-deps.sh: unknown architecture '$1' (arm64 or armhf)" >&2; exit 2 ;;
  esac
}
new_arch=0
for arch in "$@"; do
  tri=$(triplet "$arch")
  dpkg --print-foreign-architectures | grep -qx "$arch" || new_arch=1
  for pkg in "g++-$tri" "libc6:$arch" "libstdc++6:$arch" "libgtest-dev:$arch" "libfaketime:$arch"; do
    have "$pkg" || need+=("$pkg")
  done
done
for pkg in qemu-user-static binfmt-support; do
  have "$pkg" || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && [ "$new_arch" -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${need[*]} (run as root or install them)" >&2
  exit 1
fi
for arch in "$@"; do dpkg --add-architecture "$arch"; done
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${need[@]}"
