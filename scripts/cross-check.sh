#!/usr/bin/env bash
# make cross ARCH=arm64|armhf: builds the programs and every test for that
# Debian architecture with Debian's cross compiler (cmake/<triplet>.cmake)
# and runs the tests under qemu-user. The target's programs start directly,
# through binfmt_misc, so a test's child programs do too; the target's
# libraries are the multiarch ones installed beside the host's (qemu -L with
# the cross libc hangs after fork). The few tests that look at what the
# emulator cannot show are left out there, each saying why (KV_EMULATOR).
set -euo pipefail
arch=${1:-}
case "$arch" in
  arm64) triplet=aarch64-linux-gnu; emulator=qemu-aarch64 ;;
  armhf) triplet=arm-linux-gnueabihf; emulator=qemu-arm ;;
  *) echo "usage: make cross ARCH=arm64|armhf" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BUILD:-build-make}-$arch"
jobs=${JOBS:-$(nproc)}
cd "$root"
bash scripts/install-deps.sh cmake make pkg-config
bash scripts/install-cross-deps.sh "$arch"

# binfmt_misc: mounted and holding the emulator's entry, when this machine
# lets us (root); installing qemu-user-static registers it where it is mounted.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/status" ] && [ "$(id -u)" -eq 0 ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
fi
if [ -e "$binfmt/status" ] && [ ! -e "$binfmt/$emulator" ] && [ "$(id -u)" -eq 0 ]; then
  update-binfmts --enable "$emulator" 2>/dev/null || update-binfmts --import "$emulator" 2>/dev/null || true
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$triplet.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=ON -DKV_WERROR="${WERROR:-ON}" >/dev/null
# One program first: the test build itself runs the test programs to list
# their tests, so the machine must run $arch programs before it goes on.
cmake --build "$build" -j "$jobs" --target userlist
if ! "$build/userlist/userlist" --version >/dev/null 2>&1; then
  echo "cross-check: this machine does not run $arch programs: binfmt_misc has no $emulator entry" >&2
  echo "cross-check: (as root: mount -t binfmt_misc binfmt_misc $binfmt; update-binfmts --enable $emulator)" >&2
  exit 1
fi
cmake --build "$build" -j "$jobs"
cd "$build"
KV_EMULATOR="qemu-user ($emulator)" ctest --output-on-failure -j "$jobs"
