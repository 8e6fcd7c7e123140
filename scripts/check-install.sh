#!/usr/bin/env bash
# Keeps the README's install recipe and the package true. On a copy of the
# tree in a scratch directory it runs the commands of the README's Install
# section exactly as written (a plain Release build, no -Werror), installed
# under a staging root, and checks the installed tree; it lints the manual
# pages, builds the Debian package and runs lintian on it. Needs no standard
# input; installs the Debian tools it uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" cmake make g++ mandoc lintian dpkg-dev file
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

pages=(atclock descfind kvcommand userlist)
expected_tree() {  # the installed files under a prefix, sorted
  local p=$1
  printf '%s\n' "$p/bin/"{atclock,descfind,kvcommand,userlist} \
    "$p/share/doc/kelvane-utils/"{changelog.gz,copyright} \
    "$p/share/doc/kelvane-utils/examples/"{K-USERS.BBS,descfind.cfg} \
    "$p/share/man/man1/"{atclock,descfind,kvcommand,userlist}.1.gz | sort
}

# The tree as it stands, without build directories or the repository.
mkdir "$scratch/src"
tar -C "$root" --exclude='./build*' --exclude=./.git --exclude=./out -cf - . | tar -C "$scratch/src" -xf -

# The recipe: the lines of the first sh block after "## Install".
recipe=$(awk '/^## Install/ { on = 1; next } on && /^```sh/ { block = 1; next }
              block && /^```/ { exit } block' "$root/README.md")
[ -n "$recipe" ] || fail "no install recipe found in README.md"
echo "== README install recipe, staged under $scratch/root"
echo "$recipe"
# A user's machine has only cmake, make and g++: GoogleTest is hidden from
# this build, so the recipe builds the programs alone, as it does there.
echo 'set(CMAKE_DISABLE_FIND_PACKAGE_GTest ON)' > "$scratch/no-gtest.cmake"
(
  cd "$scratch/src"
  export DESTDIR=$scratch/root CMAKE_TOOLCHAIN_FILE=$scratch/no-gtest.cmake
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    eval "$line" </dev/null >"$scratch/step.log" 2>&1 || { cat "$scratch/step.log"; fail "failed: $line"; }
  done <<<"$recipe"
)
! grep -rqs --include=flags.make -- -Werror "$scratch/src/build" || fail "the plain build uses -Werror"
[ ! -d "$scratch/src/build/tests" ] || fail "the plain build configured the tests without GoogleTest"

echo "== installed tree"
for prefix in /usr/local /opt/bbs; do
  diff <(expected_tree "$prefix") <(cd "$scratch/root" && find ".$prefix" -type f | sed 's/^\.//' | sort) ||
    fail "installed files under $prefix differ from the layout above (< expected, > installed)"
  echo "$prefix: ${#pages[@]} programs, ${#pages[@]} pages, copyright, changelog, 2 examples"
done

echo "== installed programs run"
bin=$scratch/root/opt/bbs/bin
run=$scratch/run
mkdir "$run"
cp "$scratch/root/opt/bbs/share/doc/kelvane-utils/examples/K-USERS.BBS" "$run/"
[ "$(cd "$run" && "$bin/userlist" | wc -l)" -eq 10 ] || fail "userlist did not list the 10 sample users"
[ "$("$bin/kvcommand" /C echo ok)" = ok ] || fail "kvcommand did not run its command"
(cd "$run" && "$bin/descfind" </dev/null >/dev/null) || fail "descfind without an argument did not end with 0"
(cd "$run" && "$bin/atclock" </dev/null >/dev/null) || fail "atclock without an argument did not end with 0"
echo "userlist, kvcommand, descfind, atclock: ok"

echo "== manual pages"
# The pages refer to each other; those four are checked to be installed above.
lint=$(mandoc -Tlint "$root"/man/*.1 2>&1 |
  grep -v 'referenced manual not found: Xr \(atclock\|descfind\|kvcommand\|userlist\) 1' || true)
[ -z "$lint" ] || { echo "$lint"; fail "mandoc -Tlint found faults in the pages"; }
for page in "${pages[@]}"; do
  out=$(MANWIDTH=80 man -l "$scratch/root/opt/bbs/share/man/man1/$page.1.gz" 2>&1) || fail "man -l $page.1.gz failed"
  grep -q "^NAME" <<<"$out" || fail "man -l $page.1.gz shows no NAME section"
done
echo "mandoc -Tlint clean; man -l renders ${pages[*]}"

echo "== Debian package"
(
  cd "$scratch/src"
  cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
  cmake --build build-package -j "$(nproc)" >/dev/null
  cd build-package && cpack >/dev/null
)
deb=$(ls "$scratch"/src/build-package/kelvane-utils_*.deb)
diff <(expected_tree /usr) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort) ||
  fail "package contents differ from the layout above (< expected, > packaged)"
dpkg-deb -f "$deb" Package Version Section Depends
echo "lintian $(basename "$deb"):"
status=0
lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$scratch/lintian.txt" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "check-install: passed"
