# The Debian package kelvane-utils, built with CPack (make package): the
# five programs stripped and rebuild-files-bbs, the compressed pages, the
# nightly units and files, the copyright file and the changelog; the library
# dependencies are found from the binaries by dpkg-shlibdeps.

# The changelog's newest entry names the version project() gives: a new
# version needs its entry before it configures.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog kv_changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." kv_version_pattern "${PROJECT_VERSION}")
if(NOT kv_changelog_top MATCHES "^${KV_PACKAGE_NAME} \\(${kv_version_pattern}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${kv_changelog_top}\", not an entry for ${PROJECT_VERSION}")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(KV_GZIP)
  add_custom_command(OUTPUT changelog.gz
    COMMAND ${KV_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  add_custom_target(package_changelog)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# A hardened build (Debian's -fstack-protector-strong, as make release
# builds) guards only functions with arrays or address-taken locals on the
# stack, and kvcommand has none: its buffer is static. It would then carry
# no guard at all and hardening-check would call it unprotected, so there
# every function gets one; a program that runs once and execs a shell pays
# nothing for it.
if(TARGET kvcommand AND CMAKE_CXX_FLAGS MATCHES "-fstack-protector")
  target_compile_options(kvcommand PRIVATE -fstack-protector-all)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvane utilities maintainers")
set(CPACK_PACKAGE_CONTACT "Kelvane utilities maintainers <maintainers@users.noreply.c-seed-c3ac52aa.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file descriptions, timed start and user list for the Kelvane BBS")
set(CPACK_PACKAGE_DESCRIPTION "Command-line tools that serve Kelvane, a terminal and bulletin-board
program, re-implemented for Linux byte for byte:
 descfind builds a FILES.BBS description list from file lists;
 atclock waits for a time of day with a live clock, then runs a command;
 userlist lists two fields of every record of K-USERS.BBS;
 dizlist writes a file list for descfind from the descriptions archives
 carry (FILE_ID.DIZ, DESC.SDI) and from DESCRIPT.ION;
 kvcommand is the small /C command interpreter that atclock starts;
 rebuild-files-bbs builds FILES.BBS anew every night, with systemd timers
 and cron lines for it.
")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dizlist reads ARJ archives with arj when it is installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS arj)
# The package's architecture is the programs', not the build machine's: a
# cross toolchain file names it in KV_DEBIAN_ARCH (arm64, armhf). Left unset,
# CPack asks dpkg --print-architecture, which is right for a native build only.
if(KV_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KV_DEBIAN_ARCH})
elseif(CMAKE_CROSSCOMPILING)
  message(WARNING "Cross build without KV_DEBIAN_ARCH: the Debian package would be labelled with the build machine's architecture")
endif()
include(CPack)
