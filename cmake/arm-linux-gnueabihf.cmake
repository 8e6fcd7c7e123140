# Cross build for Debian armhf: 32-bit ARMv7 with hard float, as 32-bit
# Raspberry Pi OS runs.
set(KV_TRIPLET arm-linux-gnueabihf)
set(KV_DEBIAN_ARCH armhf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
