# Cross build for Debian arm64: 64-bit Raspberry Pi OS and other aarch64 Linux.
set(KV_TRIPLET aarch64-linux-gnu)
set(KV_DEBIAN_ARCH arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
