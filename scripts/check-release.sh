#!/usr/bin/env bash
# CI: the release is reproducible and sound. Clones HEAD of this repository
# to two unrelated temporary paths, runs "make release" in each and fails
# unless the two dist/ directories hold the same files, byte for byte. Then,
# on that dist/: each package is labelled with its architecture and has its
# library dependencies, lintian passes on it and hardening-check on each of
# its programs; each tarball holds the expected files under its top
# directory, and its programs are static and run with no library and no
# environment; SHA256SUMS lists every other file and verifies. Prints the
# lintian and hardening-check reports and SHA256SUMS.
# Runs as root (make release installs what it needs); needs no input.
#   RELEASE_COMMAND  what is run in each clone (default: make release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release_command=${RELEASE_COMMAND:-make release}
bash "$root/scripts/install-deps.sh" git make lintian devscripts file dpkg-dev tar gzip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-release: $*" >&2; exit 1; }

name=kelvane-utils
version=$(bash "$root/scripts/project-version.sh")
arches=(amd64 arm64 armhf)

# Two clones whose paths share nothing but /tmp, so that any path that leaks
# into a file shows as a difference.
a=$scratch/a/kelvane
b=$scratch/bb/some/other/place/utils
for clone in "$a" "$b"; do
  git -c safe.directory='*' clone -q "$root" "$clone"
  echo "== $release_command in $clone ($(git -C "$clone" log -1 --format=%h))"
  start=$SECONDS
  (cd "$clone" && $release_command </dev/null >"$clone.log" 2>&1) ||
    { cat "$clone.log"; fail "$release_command failed in $clone"; }
  echo "done in $((SECONDS - start)) s"
done

echo "== the two dist/ directories"
diff <(cd "$a/dist" && find . | sort) <(cd "$b/dist" && find . | sort) ||
  fail "the two dist/ directories hold different files"
identical=1
for f in "$a"/dist/*; do
  cmp -s "$f" "$b/dist/${f##*/}" || { echo "differs: ${f##*/}"; identical=0; }
done
if [ "$identical" -ne 1 ]; then
  if command -v diffoscope >/dev/null; then diffoscope "$a/dist" "$b/dist" || true; fi
  fail "the two releases differ (diffoscope, from the Debian package of that name, shows where)"
fi
echo "byte-identical: $(cd "$a/dist" && ls | tr '\n' ' ')"
dist=$a/dist

expected_files() {  # the release's files, sorted
  { echo SHA256SUMS
    for arch in "${arches[@]}"; do
      echo "${name}_${version}_$arch.deb"
      echo "$name-$version-linux-$arch.tar.gz"
    done; } | LC_ALL=C sort
}
diff <(expected_files) <(cd "$dist" && ls | LC_ALL=C sort) || fail "dist/ does not hold the expected files (< expected, > made)"

# What file(1) says of each architecture's programs.
machine() {
  case "$1" in
    amd64) echo "x86-64" ;;
    arm64) echo "ARM aarch64" ;;
    armhf) echo "32-bit LSB .*ARM, EABI5" ;;
  esac
}
triplet() {
  case "$1" in
    amd64) echo x86_64-linux-gnu ;;
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
  esac
}

for arch in "${arches[@]}"; do
  deb=$dist/${name}_${version}_$arch.deb
  echo "== $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Architecture Depends
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$(basename "$deb") is not labelled Architecture: $arch"
  dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "$(basename "$deb") has no versioned libc6 dependency (dpkg-shlibdeps)"
  echo "-- lintian --fail-on error"
  status=0
  lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
  grep -v 'running with root privileges' "$scratch/lintian.txt" || echo "(no tags)"
  [ "$status" -eq 0 ] || fail "lintian reports errors in $(basename "$deb")"

  # hardening-check disassembles with objdump, which must know the target.
  # Control flow integrity (x86 IBT and SHSTK) is not asked for: Debian 12's
  # C library start files are built without it, so no program can have it.
  echo "-- hardening-check --nocfprotection"
  tools=$scratch/tools-$arch
  mkdir -p "$tools"
  ln -sf "$(command -v "$(triplet "$arch")-objdump")" "$tools/objdump"
  unpacked=$scratch/deb-$arch
  dpkg-deb -x "$deb" "$unpacked"
  programs=("$unpacked"/usr/bin/{atclock,descfind,dizlist,kvcommand,userlist})
  status=0
  PATH=$tools:$PATH hardening-check --nocfprotection "${programs[@]}" >"$scratch/hardening.txt" 2>&1 || status=$?
  sed "s|$unpacked||" "$scratch/hardening.txt"
  [ "$status" -eq 0 ] || fail "hardening-check finds a program of $(basename "$deb") unhardened"
  for program in "${programs[@]}"; do
    file -b "$program" | grep -q "$(machine "$arch").*dynamically linked" ||
      fail "$program: $(file -b "$program") (expected a dynamic $arch program)"
  done

  tarball=$dist/$name-$version-linux-$arch.tar.gz
  top=$name-$version-linux-$arch
  echo "== $(basename "$tarball")"
  diff <(printf '%s\n' "$top/" "$top/"{LICENSE,README} "$top/bin/" "$top/bin/"{atclock,descfind,dizlist,kvcommand,rebuild-files-bbs,userlist} \
           "$top/examples/" "$top/examples/"{K-USERS.BBS,descfind.cfg} "$top/examples/nightly/" \
           "$top/examples/nightly/"{atclock-nightly,crontab} \
           "$top/man/" "$top/man/man1/" "$top/man/man1/"{atclock,descfind,dizlist,kvcommand,rebuild-files-bbs,userlist}.1.gz \
           "$top/systemd/" "$top/systemd/"kelvane-{files-bbs,nightly}@.{service,timer}) \
       <(tar -tzf "$tarball") || fail "$(basename "$tarball") does not hold the expected files in that order (< expected, > held)"
  tar -tvzf "$tarball" --numeric-owner | awk '$2 != "0/0" { bad = 1 } END { exit bad }' ||
    fail "$(basename "$tarball") has entries not owned by 0/0"
  extracted=$scratch/tar-$arch
  mkdir -p "$extracted"
  tar -C "$extracted" -xzf "$tarball"
  if ! grep -q "$arch" "$extracted/$top/README" || grep -q '@[A-Z]*@' "$extracted/$top/README"; then
    fail "the README of $(basename "$tarball") does not name $arch or has a placeholder left"
  fi
  empty=$scratch/empty-$arch
  mkdir -p "$empty"
  for program in atclock descfind dizlist kvcommand userlist; do
    path=$extracted/$top/bin/$program
    info=$(file -b "$path")
    echo "$program: $info"
    grep -q "$(machine "$arch").*statically linked" <<<"$info" || fail "$program of $arch is not a static $arch program"
    # No library, no environment, no files around it.
    out=$(cd "$empty" && env -i "$path" --version </dev/null) || fail "$program of $arch did not run"
    [ "$out" = "$program (Kelvane utilities) $version" ] || fail "$program of $arch answered --version with: $out"
  done
  echo "all four run on their own: --version answered"
done

echo "== SHA256SUMS"
cat "$dist/SHA256SUMS"
diff <(expected_files | grep -vx SHA256SUMS) <(awk '{ print $2 }' "$dist/SHA256SUMS") ||
  fail "SHA256SUMS does not list every other file of dist/ in name order"
(cd "$dist" && sha256sum --strict -c SHA256SUMS) || fail "SHA256SUMS does not verify"
echo "check-release: passed"
