#!/usr/bin/env bash
# Makes sure what a target needs is there, named by its Debian packages. On a
# Debian system (dpkg-query present) it installs the missing ones, as root,
# and does nothing when all are there; it names them in one line, and the
# package tools' own output goes to a log that is shown only when the
# install fails. Elsewhere it installs nothing: it
# looks for the command or file each package provides and names every one
# missing; it fails only then.
#   install-deps.sh                     everything: build, tests, benchmarks, fuzzing
#   install-deps.sh cmake make g++      just these (each target names its own)
set -euo pipefail
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] ||
  wanted=(cmake make g++ pkg-config libarchive-dev libgtest-dev faketime tzdata zip unzip p7zip-full jlha-utils arj
    libbenchmark-dev time strace python3 clang libclang-rt-14-dev)

if command -v dpkg-query >/dev/null; then
  have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
  need=()
  for pkg in "${wanted[@]}"; do
    have "$pkg" || need+=("$pkg")
  done
  [ ${#need[@]} -eq 0 ] && exit 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${need[*]} (run as root or install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX.log")
  echo "install-deps.sh: installing ${need[*]}" >&2
  if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}"; } >"$log" 2>&1 </dev/null; then
    cat "$log" >&2
    echo "install-deps.sh: installing ${need[*]} failed (the package tools' output above, kept in $log)" >&2
    exit 1
  fi
  rm -f "$log"
  exit 0
fi

# No dpkg: what each package provides, looked for where any distribution
# puts it. found_file PATTERN...: some file matches one of the patterns.
found_file() {
  local pattern file
  for pattern in "$@"; do
    for file in $pattern; do
      [ -e "$file" ] && return 0
    done
  done
  return 1
}
includes=(/usr/include /usr/local/include)
provides() {  # PACKAGE: succeeds when what it provides is there
  case $1 in
    g++) command -v g++ >/dev/null ;;
    clang) command -v clang++ >/dev/null ;;
    time) [ -x /usr/bin/time ] ;;
    dpkg-dev) command -v dpkg-buildflags >/dev/null ;;
    devscripts) command -v hardening-check >/dev/null ;;
    libgtest-dev) found_file "${includes[@]/%//gtest/gtest.h}" ;;
    libbenchmark-dev) found_file "${includes[@]/%//benchmark/benchmark.h}" ;;
    faketime) [ -n "$(bash "$(dirname "$0")/faketime-library.sh" --any)" ] ;;
    tzdata) found_file /usr/share/zoneinfo/Europe/Berlin ;;
    libclang-rt-*-dev) command -v clang++ >/dev/null &&
      found_file "$(clang++ -print-runtime-dir 2>/dev/null)/libclang_rt.fuzzer*.a" \
        "$(dirname "$(clang++ -print-libgcc-file-name --rtlib=compiler-rt 2>/dev/null)")/libclang_rt.fuzzer*.a" ;;
    *:*) return 1 ;;  # a Debian multiarch package: nothing to look for elsewhere
    *) command -v "$1" >/dev/null ;;
  esac
}
what() {  # PACKAGE: what provides() looked for, for the message
  case $1 in
    g++) echo "g++" ;;
    clang) echo "clang++" ;;
    time) echo "/usr/bin/time (GNU time)" ;;
    dpkg-dev) echo "dpkg-buildflags" ;;
    devscripts) echo "hardening-check" ;;
    libgtest-dev) echo "GoogleTest (gtest/gtest.h)" ;;
    libbenchmark-dev) echo "Google Benchmark (benchmark/benchmark.h)" ;;
    faketime) echo "libfaketime (libfaketime.so.1)" ;;
    tzdata) echo "the time zones (/usr/share/zoneinfo)" ;;
    libclang-rt-*-dev) echo "clang's libFuzzer runtime (libclang_rt.fuzzer)" ;;
    *:*) echo "$1 (a Debian multiarch package)" ;;
    *) echo "$1" ;;
  esac
}
missing=()
for pkg in "${wanted[@]}"; do
  provides "$pkg" || missing+=("$(what "$pkg")")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps.sh: no dpkg-query here, so nothing is installed; missing:" >&2
printf '  %s\n' "${missing[@]}" >&2
exit 1
