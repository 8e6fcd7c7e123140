# What a cross build for a Debian architecture takes, once the toolchain file
# has named it (KV_TRIPLET, KV_DEBIAN_ARCH, CMAKE_SYSTEM_PROCESSOR): Debian's
# cross compiler, and the target's libraries (GoogleTest, libfaketime) from
# the multiarch directories that "dpkg --add-architecture" installs beside
# the host's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${KV_TRIPLET})
set(CMAKE_CXX_COMPILER ${KV_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${KV_TRIPLET}-gcc)

# Headers and libraries of the target only; programs (gzip, git) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KV_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config (libarchive for dizlist) answers for the target: its own
# multiarch directory, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KV_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
