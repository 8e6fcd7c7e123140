#!/usr/bin/env bash
# Keeps the README's build steps, its install recipe and the package true.
# In a copy of the tree as a fresh clone has it, it runs the README's build
# blocks (the sh blocks marked "<!-- ci: run -->") in the order they stand,
# in that one tree: "make demo", "make check", then the Install recipe exactly
# as written (a plain Release build, no -Werror), its installs staged under a
# scratch root. So a step that leaves a build directory behind cannot spoil
# the next one unseen. Then it checks the installed tree and runs the
# installed programs, lints the manual pages, builds the Debian package with
# "make package" and runs lintian on it, and checks that an install of a
# build that fails stops before it copies anything. Needs no standard input;
# installs the Debian tools it uses (and make check installs the rest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" cmake make g++ git mandoc lintian dpkg-dev file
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

# The files a fresh clone holds, as they stand in the working tree (new files
# that are not ignored included); without a repository, the tree less its
# build directories.
src=$scratch/src
mkdir "$src"
if git -c safe.directory="$root" -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git -c safe.directory="$root" -C "$root" ls-files -z --cached --others --exclude-standard |
    (cd "$root" && tar --null --no-recursion -T - -cf -) | tar -C "$src" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=./.git --exclude=./out -cf - . | tar -C "$src" -xf -
fi
[ ! -e "$src/build" ] && [ ! -e "$src/build-make" ] || fail "the copy of the tree holds a build directory"

# The README's build steps: the lines of every sh block marked for CI, in
# the order the blocks stand.
steps=$(awk '/^<!-- ci: run -->$/ { marked = 1; next }
             marked && /^```sh$/ { block = 1; marked = 0; next }
             { marked = 0 }
             block && /^```$/ { block = 0; next }
             block' "$src/README.md")
[ "$(grep -c '^<!-- ci: run -->$' "$src/README.md")" -ge 2 ] || fail "README.md marks fewer than two build blocks"
grep -q '^make demo' <<<"$steps" && grep -q '^make check' <<<"$steps" && grep -q '^cmake --install' <<<"$steps" ||
  fail "README.md's marked blocks lack make demo, make check or the install recipe"
echo "== README build steps, in one tree ($src), installs staged under $scratch/root"
(
  cd "$src"
  export DESTDIR=$scratch/root
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "== \$ $line"
    eval "$line" </dev/null || fail "failed: $line"
  done <<<"$steps"
)
! grep -rqs --include=flags.make -- -Werror "$src/build" || fail "the plain build uses -Werror"
[ ! -d "$src/build/tests" ] || fail "the plain build configured the tests, which nobody asked for"

echo "== installed tree"
for prefix in /usr/local /opt/bbs; do
  diff <(expected_tree "$prefix") <(cd "$scratch/root" && find ".$prefix" -type f | sed 's/^\.//' | sort) ||
    fail "installed files under $prefix differ from the layout above (< expected, > installed)"
  echo "$prefix: ${#pages[@]} programs, ${#pages[@]} pages, copyright, changelog, 2 examples"
done
cmp -s "$src/build/userlist/userlist" "$scratch/root/usr/local/bin/userlist" ||
  fail "the installed userlist is not the one the README's build made"

echo "== installed programs run"
bin=$scratch/root/opt/bbs/bin
run=$scratch/run
mkdir "$run"
cp "$scratch/root/opt/bbs/share/doc/kelvane-utils/examples/K-USERS.BBS" "$run/"
[ "$(cd "$run" && "$bin/userlist" | wc -l)" -eq 10 ] || fail "userlist did not list the 10 sample users"
[ "$("$bin/kvcommand" /C echo ok)" = ok ] || fail "kvcommand did not run its command"
(cd "$run" && "$bin/descfind" </dev/null >/dev/null) || fail "descfind without an argument did not end with 0"
(cd "$run" && "$bin/atclock" </dev/null >/dev/null) || fail "atclock without an argument did not end with 0"
for program in "${pages[@]}"; do
  [ "$("$bin/$program" --version </dev/null)" = "$program (Kelvane utilities) 1.20" ] ||
    fail "$program --version does not print its name and version"
  "$bin/$program" --help </dev/null | grep -q "$program" || fail "$program --help does not show its synopsis"
done
echo "userlist, kvcommand, descfind, atclock: ok; --version and --help: ok"

echo "== manual pages"
# The pages refer to each other; those four are checked to be installed above.
lint=$(mandoc -Tlint "$src"/man/*.1 2>&1 |
  grep -v 'referenced manual not found: Xr \(atclock\|descfind\|kvcommand\|userlist\) 1' || true)
[ -z "$lint" ] || { echo "$lint"; fail "mandoc -Tlint found faults in the pages"; }
for page in "${pages[@]}"; do
  out=$(MANWIDTH=80 man -l "$scratch/root/opt/bbs/share/man/man1/$page.1.gz" 2>&1) || fail "man -l $page.1.gz failed"
  grep -q "^NAME" <<<"$out" || fail "man -l $page.1.gz shows no NAME section"
  grep -q "^DIAGNOSTICS" <<<"$out" || fail "man -l $page.1.gz shows no DIAGNOSTICS section"
done
echo "mandoc -Tlint clean; man -l renders ${pages[*]}"

echo "== Debian package (make package)"
(cd "$src" && make package </dev/null >"$scratch/package.log" 2>&1) || { cat "$scratch/package.log"; fail "make package failed"; }
deb=$(ls "$src"/build-make-package/kelvane-utils_1.20_*.deb) || fail "make package made no build-make-package/kelvane-utils_1.20_<arch>.deb"
diff <(expected_tree /usr) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort) ||
  fail "package contents differ from the layout above (< expected, > packaged)"
dpkg-deb -f "$deb" Package Version Section Depends
echo "lintian $(basename "$deb"):"
status=0
lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$scratch/lintian.txt" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors"

echo "== an install of a build that fails installs nothing"
echo '#error a source that does not build' >>"$src/userlist/userlist.cpp"
status=0
(cd "$src" && cmake --install build --prefix "$scratch/broken" </dev/null >"$scratch/broken.log" 2>&1) || status=$?
[ "$status" -ne 0 ] || { cat "$scratch/broken.log"; fail "cmake --install of a build that fails ended with 0"; }
[ ! -e "$scratch/broken" ] || fail "cmake --install of a build that fails installed files"
grep -q 'nothing was installed' "$scratch/broken.log" || { cat "$scratch/broken.log"; fail "no word of the failed build"; }
echo "cmake --install ended with $status, nothing installed"
echo "check-install: passed"
