#!/usr/bin/env bash
# Installs what building for and running on a foreign Debian architecture
# takes, for each architecture given (arm64, armhf): the cross compiler, the
# target's C and C++ libraries, GoogleTest, libfaketime and libarchive as multiarch
# packages, and qemu-user-static with binfmt-support to run its programs.
# Adds the architectures to dpkg, then leaves the rest to install-deps.sh.
#   install-cross-deps.sh arm64 armhf
set -euo pipefail
wanted=(qemu-user-static binfmt-support)
for arch in "$@"; do
  case "$arch" in
    arm64) triplet=aarch64-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
    *) echo "install-cross-deps.sh: unknown architecture '$arch' (arm64 or armhf)" >&2; exit 2 ;;
  esac
  if ! dpkg --print-foreign-architectures | grep -qx "$arch" && [ "$(id -u)" -eq 0 ]; then
    dpkg --add-architecture "$arch"
  fi
  wanted+=("g++-$triplet" "libc6:$arch" "libstdc++6:$arch" "libgtest-dev:$arch" "libfaketime:$arch" "libarchive-dev:$arch")
done
exec bash "$(dirname "$0")/install-deps.sh" "${wanted[@]}"
