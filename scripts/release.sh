#!/usr/bin/env bash
# make release: what a release ships, built afresh into dist/ for amd64
# (native), arm64 and armhf (cross):
#   kelvane-utils_<version>_<arch>.deb           the Debian package, built
#       with Debian's hardening flags (PIE, stack protector, _FORTIFY_SOURCE,
#       RELRO, BIND_NOW)
#   kelvane-utils-<version>-linux-<arch>.tar.gz  the five programs linked
#       statically and rebuild-files-bbs, for other distributions, with the
#       pages, the examples, the systemd units, LICENSE and a README
#       (packaging/README.release)
#   SHA256SUMS                                   over all of them
# The same commit gives the same bytes, wherever the tree lies: every time
# stamp is the last commit's (SOURCE_DATE_EPOCH), the tree's path is mapped
# out of the programs, and archives are written in a fixed order, owner and
# mode. scripts/check-release.sh proves it with two clones.
# Runs as root when packages are missing (it installs them); needs no input.
# The build directories are build-release-<arch> and -<arch>-static.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export LC_ALL=C TZ=UTC
umask 022
# Flags come from dpkg-buildflags below and nowhere else.
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS

name=kelvane-utils
version=$(bash scripts/project-version.sh)
arches=(amd64 arm64 armhf)
jobs=$(nproc)
dist=$root/dist
fail() { echo "release: $*" >&2; exit 1; }

bash scripts/install-deps.sh cmake make g++ dpkg-dev git gzip tar pkg-config libarchive-dev
bash scripts/install-cross-deps.sh arm64 armhf
# dizlist in the static tarballs links libarchive and the libraries it
# needs (pkg-config --static --libs libarchive), each as its static library,
# for every architecture.
static_libs=(nettle-dev libacl1-dev liblzma-dev libzstd-dev liblz4-dev libbz2-dev zlib1g-dev libxml2-dev)
bash scripts/install-deps.sh "${static_libs[@]}" "${static_libs[@]/%/:arm64}" "${static_libs[@]/%/:armhf}"
[ "$(dpkg --print-architecture)" = amd64 ] || fail "the release is built on amd64 (arm64 and armhf are cross builds)"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -c safe.directory="$root" -C "$root" log -1 --format=%ct) ||
    fail "no git history to take SOURCE_DATE_EPOCH from (set it)"
fi
export SOURCE_DATE_EPOCH

toolchain_file() {
  case "$1" in
    amd64) ;;
    arm64) echo "$root/cmake/aarch64-linux-gnu.cmake" ;;
    armhf) echo "$root/cmake/arm-linux-gnueabihf.cmake" ;;
  esac
}

# Debian's flags for ARCH, hardening=+all, unaffected by the caller's DEB_*
# variables. Run from the top of the tree, whose path dpkg's own
# -ffile-prefix-map then maps to "." as ours does.
buildflag() {  # ARCH NAME
  env -i PATH="$PATH" DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH="$1" dpkg-buildflags --get "$2"
}

# Runs a command with its output in LOG; on failure shows the log and stops.
logged() {  # LOG COMMAND...
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || { cat "$log" >&2; fail "failed: $* (log above, in $log)"; }
}

# Configures and builds the programs and pages of ARCH in DIR, linked with
# LINK_EXTRA besides Debian's linker flags. Any warning, the linker's too,
# stops the release.
build() {  # ARCH DIR LINK_EXTRA
  local arch=$1 dir=$2 link_extra=$3 tc cxxflags ldflags
  local args=(-S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_WERROR=ON)
  [ "$link_extra" != "-static" ] || args+=(-DKV_STATIC_LIBARCHIVE=ON)
  tc=$(toolchain_file "$arch")
  [ -z "$tc" ] || args+=(-DCMAKE_TOOLCHAIN_FILE="$tc")
  cxxflags="$(buildflag "$arch" CPPFLAGS) $(buildflag "$arch" CXXFLAGS) -ffile-prefix-map=$root=."
  ldflags="$(buildflag "$arch" LDFLAGS)${link_extra:+ $link_extra}"
  rm -rf "$dir"
  mkdir -p "$dir"
  logged "$dir.log" cmake "${args[@]}" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
  logged "$dir.log" cmake --build "$dir" -j "$jobs"
  if grep -i 'warning' "$dir.log" >&2; then
    fail "the $arch build gave warnings (above; log in $dir.log)"
  fi
}

# The Debian package of ARCH, from its dynamic build in DIR.
package_deb() {  # ARCH DIR
  local arch=$1 dir=$2 deb=${name}_${version}_$1.deb
  # dpkg-shlibdeps looks the libraries up for the target architecture.
  (cd "$dir" && logged "$dir.log" env DEB_HOST_ARCH="$arch" cpack -G DEB)
  [ -f "$dir/$deb" ] || fail "cpack made no $dir/$deb"
  [ "$(dpkg-deb -f "$dir/$deb" Architecture)" = "$arch" ] || fail "$deb is not labelled Architecture: $arch"
  cp "$dir/$deb" "$dist/"
}

# The tarball of ARCH, from its static build in DIR: bin/, man/man1/,
# examples/ (with the nightly cron lines and loop), systemd/ (the units),
# LICENSE and README under kelvane-utils-<version>-linux-<arch>/. Installed
# for /usr/local, where its README has the programs put, so the units and
# the nightly files name /usr/local/bin.
package_tarball() {  # ARCH DIR
  local arch=$1 dir=$2 top=$name-$version-linux-$1 stage=$2/stage
  rm -rf "$stage"
  logged "$dir.log" env DESTDIR="$stage/root" cmake --install "$dir" --strip --prefix /usr/local
  local prefix=$stage/root/usr/local tree=$stage/$top
  mkdir -p "$tree/bin" "$tree/man/man1" "$tree/examples/nightly" "$tree/systemd"
  cp "$prefix/bin/"{atclock,descfind,dizlist,kvcommand,rebuild-files-bbs,userlist} "$tree/bin/"
  cp "$prefix/share/man/man1/"{atclock,descfind,dizlist,kvcommand,rebuild-files-bbs,userlist}.1.gz "$tree/man/man1/"
  cp "$prefix/share/$name/"{descfind.cfg,K-USERS.BBS} "$tree/examples/"
  cp "$prefix/share/$name/nightly/"{atclock-nightly,crontab} "$tree/examples/nightly/"
  cp "$prefix/lib/systemd/system/"kelvane-* "$tree/systemd/"
  cp "$root/LICENSE" "$tree/LICENSE"
  sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" "$root/packaging/README.release" >"$tree/README"
  # Fixed modes, whatever the umask of the checkout was.
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -exec chmod 0644 {} +
  chmod 0755 "$tree/bin/"* "$tree/examples/nightly/atclock-nightly"
  tar -C "$stage" --format=gnu --sort=name --mtime="@$SOURCE_DATE_EPOCH" \
    --owner=0 --group=0 --numeric-owner -cf - "$top" | gzip -9 -n >"$dist/$top.tar.gz"
}

start=$SECONDS
rm -rf "$dist" build-release-*
mkdir -p "$dist"
for arch in "${arches[@]}"; do
  echo "== $arch: Debian package (hardened, dynamic)"
  build "$arch" "$root/build-release-$arch" ""
  package_deb "$arch" "$root/build-release-$arch"
  # glibc for armhf has no rcrt1.o, so -static-pie cannot link there; every
  # tarball is linked plain -static, alike on all three.
  echo "== $arch: tarball (static)"
  build "$arch" "$root/build-release-$arch-static" "-static"
  package_tarball "$arch" "$root/build-release-$arch-static"
done
sums=$(cd "$dist" && find . -maxdepth 1 -type f -printf '%f\n' | sort | xargs sha256sum --)
printf '%s\n' "$sums" >"$dist/SHA256SUMS"
echo "== dist/ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, $((SECONDS - start)) s)"
cat "$dist/SHA256SUMS"
