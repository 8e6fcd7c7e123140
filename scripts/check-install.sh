#!/usr/bin/env bash
# Keeps the README's build steps, its quick start, its install recipe and the
# package true. In a copy of the tree as a fresh clone has it, it runs the
# build blocks (the sh blocks marked "<!-- ci: run -->") of the README and
# then of the maintainer's book (MAINTAINING.md) in the order they stand, in
# that one tree: the quick start's install recipe exactly as written (a
# plain Release build, no -Werror), its install staged under a scratch root,
# then "make demo" and "make check", then the book's plain build with the
# tests. So a step that
# leaves a build directory behind cannot spoil the next one unseen. Then it
# checks the installed tree and follows the quick start on it: no COMSPEC,
# the configuration in the system place (/etc/kelvane-utils, so it runs as
# root; removed again after), descfind, userlist and atclock as the quick
# start runs them, and rebuild-files-bbs as cron runs it. Then it has
# systemd-analyze verify the installed nightly units (where systemd is
# installed), lints the manual pages, builds the Debian package with "make
# package" and runs lintian on it, checks that the package and the source
# install each hold every file that a step of the README names outside
# share/doc (a minimized system leaves share/doc out), and checks that an
# install of a build that fails stops before it copies anything. Needs no
# standard input; installs the Debian tools it uses (and make check installs
# the rest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" cmake make g++ git mandoc lintian dpkg-dev file
scratch=$(mktemp -d)
etc=/etc/kelvane-utils
etc_made=""
cleanup() {
  rm -rf "$scratch"
  # The system configuration this check put there, and its directory if the
  # check made it; a sysop's own file was moved aside and comes back.
  if [ -n "$etc_made" ]; then
    rm -f "$etc/descfind.cfg"
    [ ! -e "$etc/descfind.cfg.check-install" ] || mv "$etc/descfind.cfg.check-install" "$etc/descfind.cfg"
    [ "$etc_made" != dir ] || rmdir "$etc" 2>/dev/null || true
  fi
}
trap cleanup EXIT
fail() { echo "check-install: $*" >&2; exit 1; }
version=$(bash "$root/scripts/project-version.sh")  # from CMakeLists.txt's project() line

pages=(atclock descfind dizlist kvcommand rebuild-files-bbs userlist)
expected_tree() {  # the installed files under a prefix, sorted
  local p=$1
  printf '%s\n' "$p/bin/"{atclock,descfind,dizlist,kvcommand,rebuild-files-bbs,userlist} \
    "$p/lib/systemd/system/"kelvane-{files-bbs,nightly}@.{service,timer} \
    "$p/share/kelvane-utils/"{K-USERS.BBS,descfind.cfg} \
    "$p/share/kelvane-utils/nightly/"{atclock-nightly,crontab} \
    "$p/share/doc/kelvane-utils/"{changelog.gz,copyright} \
    "$p/share/doc/kelvane-utils/examples/"{K-USERS.BBS,descfind.cfg} \
    "$p/share/man/man1/"{atclock,descfind,dizlist,kvcommand,rebuild-files-bbs,userlist}.1.gz | sort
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

# The build steps of both books: the lines of every sh block marked for CI,
# the README's in the order they stand, then the maintainer's book's.
marked_steps() {  # book
  awk '/^<!-- ci: run -->$/ { marked = 1; next }
       marked && /^```sh$/ { block = 1; marked = 0; next }
       { marked = 0 }
       block && /^```$/ { block = 0; next }
       block' "$1"
}
steps=$(marked_steps "$src/README.md"; marked_steps "$src/MAINTAINING.md")
[ "$(grep -c '^<!-- ci: run -->$' "$src/README.md")" -ge 2 ] || fail "README.md marks fewer than two build blocks"
[ "$(grep -c '^<!-- ci: run -->$' "$src/MAINTAINING.md")" -ge 1 ] || fail "MAINTAINING.md marks no build block"
grep -q '^make demo' <<<"$steps" && grep -q '^make check' <<<"$steps" && grep -q '^cmake --install' <<<"$steps" ||
  fail "README.md's marked blocks lack make demo, make check or the install recipe"
echo "== the books' build steps, in one tree ($src), installs staged under $scratch/root"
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
# The recipe installs once, to /usr/local (the other prefix is a comment).
diff <(expected_tree /usr/local) <(cd "$scratch/root" && find . -type f | sed 's/^\.//' | sort) ||
  fail "installed files differ from the layout above (< expected, > installed)"
[ -x "$scratch/root/usr/local/bin/rebuild-files-bbs" ] && [ -x "$scratch/root/usr/local/share/kelvane-utils/nightly/atclock-nightly" ] ||
  fail "the installed rebuild-files-bbs or atclock-nightly is not executable"
echo "/usr/local: ${#pages[@]} programs, ${#pages[@]} pages, copyright, changelog, 2 examples, 4 units, the cron lines and the loop"
cmp -s "$src/build/userlist/userlist" "$scratch/root/usr/local/bin/userlist" ||
  fail "the installed userlist is not the one the README's build made"

echo "== installed programs run"
bin=$scratch/root/usr/local/bin
doc=$scratch/root/usr/local/share/kelvane-utils
run=$scratch/run
mkdir "$run"
cp "$doc/K-USERS.BBS" "$run/"
[ "$(cd "$run" && "$bin/userlist" | wc -l)" -eq 10 ] || fail "userlist did not list the 10 sample users"
[ "$("$bin/kvcommand" /C echo ok)" = ok ] || fail "kvcommand did not run its command"
(cd "$run" && "$bin/descfind" </dev/null >/dev/null) || fail "descfind without an argument did not end with 0"
(cd "$run" && "$bin/atclock" </dev/null >/dev/null) || fail "atclock without an argument did not end with 0"
for program in "${pages[@]}"; do
  [ "$("$bin/$program" --version </dev/null)" = "$program (Kelvane utilities) $version" ] ||
    fail "$program --version does not print its name and version"
  "$bin/$program" --help </dev/null | grep -q "$program" || fail "$program --help does not show its synopsis"
done
echo "userlist, kvcommand, descfind, atclock: ok; --version and --help: ok"

echo "== the quick start on the installed tree"
# The README's quick start as a sysop runs it after the install: the
# programs found on PATH, no COMSPEC, the configuration in the system place,
# nothing in the user's own place. Its commands are the ones run here.
quick=$(awk '/^## Quick start/ { on = 1; next } /^## / { on = 0 } on' "$src/README.md" | tr '\n' ' ')
for command in "sudo install -Dm644 /usr/share/kelvane-utils/descfind.cfg $etc/descfind.cfg" \
               "sudo install -Dm644 /usr/local/share/kelvane-utils/descfind.cfg $etc/descfind.cfg" \
               "cd /srv/bbs/download && descfind '*.*' </dev/null" "cd /srv/kelvane && userlist" \
               "atclock 03:00 './nightly.sh >nightly.log 2>&1'" "export DOSCODEPAGE=866"; do
  grep -qF -- "$command" <<<"$quick" || fail "the README's quick start no longer shows: $command"
done
[ "$(id -u)" -eq 0 ] || fail "the quick start's system configuration ($etc) needs root"
qs=$scratch/quick
mkdir -p "$qs/home" "$qs/config" "$qs/files" "$qs/lists" "$qs/kelvane" "$qs/bbs"
cp "$src/examples/descfind/download/"* "$qs/files/"
cp "$src/examples/descfind/lists/"* "$qs/lists/"
cp "$doc/K-USERS.BBS" "$qs/kelvane/"
unset COMSPEC DOSCODEPAGE
export HOME=$qs/home XDG_CONFIG_HOME=$qs/config PATH="$bin:$PATH"
# Runs a quick start step in DIR, its standard error into $qs/err; fails on
# any exit code but 0.
step() {  # DIR COMMAND...
  local dir=$1; shift
  local status=0
  (cd "$dir" && "$@" 2>"$qs/err") || status=$?
  [ "$status" -eq 0 ] || { cat "$qs/err" >&2; fail "exit code $status from: $*"; }
}

# Before the configuration is there, the line on standard error names every
# place descfind looked in.
step "$qs/files" descfind '*.*' </dev/null >"$qs/out"
grep -q "Unable to open config file" "$qs/out" || fail "descfind without a configuration did not say so"
[ "$(wc -l <"$qs/err")" -eq 1 ] || { cat "$qs/err"; fail "descfind without a configuration: not one line on standard error"; }
for place in "$bin" "$XDG_CONFIG_HOME/kelvane-utils" "$etc"; do
  grep -qF "$place" "$qs/err" || { cat "$qs/err"; fail "the missing configuration's line does not name $place"; }
done

# The configuration in the system place: the example's lists, by their paths.
if [ -d "$etc" ]; then etc_made=file; else etc_made=dir; mkdir -p "$etc"; fi
[ ! -e "$etc/descfind.cfg" ] || mv "$etc/descfind.cfg" "$etc/descfind.cfg.check-install"
printf '; the quick start check\r\n%s 1 14\r\n%s 1 33\r\n' "$qs/lists/newfiles.lst" "$qs/lists/archive.lst" >"$etc/descfind.cfg"
step "$qs/files" descfind '*.*' </dev/null >/dev/null
[ ! -s "$qs/err" ] || { cat "$qs/err"; fail "descfind with the system configuration wrote to standard error"; }
grep -q "^FOO.ZIP      Foo utility 2.0" "$qs/files/FILES.BBS" || fail "descfind did not describe FOO.ZIP in FILES.BBS"
# The link recipe for several boards gives the same FILES.BBS.
ln -s "$bin/descfind" "$qs/bbs/descfind"
cp "$etc/descfind.cfg" "$qs/bbs/descfind.cfg"
mkdir "$qs/bbs/files" && cp "$src/examples/descfind/download/"* "$qs/bbs/files/"
step "$qs/bbs/files" "$qs/bbs/descfind" '*.*' </dev/null >/dev/null
cmp -s "$qs/files/FILES.BBS" "$qs/bbs/files/FILES.BBS" || fail "the system configuration and the link recipe gave different FILES.BBS"
echo "descfind: system configuration and link recipe: $(grep -c . "$qs/files/FILES.BBS") lines of FILES.BBS"
# Every night's rebuild, as cron runs it: a bare environment, PATH
# /usr/bin:/bin, the descfind and dizlist beside it; run twice, the same
# FILES.BBS, and the morning's report on standard output names NOTES.TXT,
# which no list holds, alone.
for night in 1 2; do
  env -i HOME="$qs/home" LOGNAME=bbs SHELL=/bin/sh PATH=/usr/bin:/bin /bin/sh -c '"$0" "$1"' \
    "$bin/rebuild-files-bbs" "$qs/bbs/files" >"$qs/out" 2>"$qs/err" || { cat "$qs/err"; fail "rebuild-files-bbs under cron, night $night"; }
  [ ! -s "$qs/err" ] || { cat "$qs/err"; fail "rebuild-files-bbs under cron wrote to standard error"; }
  cmp -s "$qs/files/FILES.BBS" "$qs/bbs/files/FILES.BBS" || fail "rebuild-files-bbs under cron did not give the FILES.BBS of one run"
  [ "$(grep '^  [^ ]' "$qs/out")" = "  NOTES.TXT" ] || { cat "$qs/out"; fail "rebuild-files-bbs under cron: the report does not name NOTES.TXT alone"; }
done
echo "rebuild-files-bbs: under cron's PATH, two nights give the FILES.BBS of one run and the report of NOTES.TXT"

step "$qs/kelvane" userlist </dev/null >"$qs/users.txt"
[ ! -s "$qs/err" ] && [ "$(wc -l <"$qs/users.txt")" -eq 10 ] || fail "userlist did not list the 10 sample users alone"
DOSCODEPAGE=866 step "$qs/kelvane" userlist </dev/null >"$qs/users-866.txt"
[ ! -s "$qs/err" ] || { cat "$qs/err"; fail "DOSCODEPAGE=866 was not taken"; }
cmp -s "$qs/users.txt" "$qs/users-866.txt" || fail "DOSCODEPAGE changed userlist's redirected bytes"
echo "userlist: 10 users; DOSCODEPAGE=866 taken, redirected bytes unchanged"

# atclock finds kvcommand beside it, also through a link elsewhere (the wait
# cancelled with Escape); then the nightly job runs at 03:00 on a clock
# faked to that time (or at the current minute, without libfaketime).
ln -s "$bin/atclock" "$qs/bbs/atclock"
(cd "$qs/kelvane" && printf '\033' | PATH=$qs/nowhere "$qs/bbs/atclock" "$(date -d '+2 hours' +%H:%M)" true \
  >/dev/null 2>"$qs/err") && [ ! -s "$qs/err" ] ||
  { cat "$qs/err"; fail "atclock through a link did not find kvcommand beside the program"; }
printf '#!/bin/sh\necho nightly job ran\n' >"$qs/kelvane/nightly.sh"
chmod +x "$qs/kelvane/nightly.sh"
faketime_lib=$(bash "$root/scripts/faketime-library.sh")
if [ -n "$faketime_lib" ]; then
  TZ=UTC LD_PRELOAD=$faketime_lib FAKETIME="2026-01-01 03:00:00" \
    step "$qs/kelvane" atclock 03:00 './nightly.sh >nightly.log 2>&1' </dev/null >/dev/null
else
  [ "$(date +%S)" -ge 57 ] && sleep 4
  step "$qs/kelvane" atclock "$(date +%H:%M)" './nightly.sh >nightly.log 2>&1' </dev/null >/dev/null
fi
[ ! -s "$qs/err" ] || { cat "$qs/err"; fail "atclock's nightly job wrote to standard error"; }
[ "$(cat "$qs/kelvane/nightly.log")" = "nightly job ran" ] || fail "atclock without COMSPEC did not run the nightly job"
echo "atclock: no COMSPEC, kvcommand found beside it; the nightly job ran"
rm -f "$etc/descfind.cfg"

echo "== the nightly systemd units"
# As an install has them, installed for real to a prefix of their own:
# systemd checks that the program a unit starts is there, and that its
# Documentation= page is (the installed pages, by MANPATH).
units=$scratch/units
(cd "$src" && cmake --install build --prefix "$units" </dev/null >"$scratch/units.log" 2>&1) ||
  { cat "$scratch/units.log"; fail "cmake --install --prefix $units failed"; }
grep -qx "ExecStart=$units/bin/rebuild-files-bbs -- %f" "$units/lib/systemd/system/kelvane-files-bbs@.service" ||
  fail "kelvane-files-bbs@.service does not start the rebuild-files-bbs of its install's prefix"
if command -v systemd-analyze >/dev/null; then
  # A key it cannot parse is only a warning to systemd: any line fails here.
  verify=$(cd "$units/lib/systemd/system" && MANPATH=$units/share/man systemd-analyze verify ./*.service ./*.timer 2>&1) &&
    [ -z "$verify" ] || { echo "$verify"; fail "systemd-analyze verify found faults in the installed units"; }
  echo "systemd-analyze verify: $(cd "$units/lib/systemd/system" && echo *)"
else
  echo "systemd-analyze is not installed here: the nightly units are not verified"
fi

echo "== manual pages"
# The pages as the build fills them in (the version from project()). They
# refer to each other, and those six are checked to be installed above, and to a few of other packages (cron, setpriv, systemd); the
# footer names the project, which mandoc's style check would leave to the
# operating system.
lint=$(mandoc -Tlint "$src"/build/man/*.1 2>&1 |
  grep -v 'referenced manual not found: Xr \(atclock\|descfind\|dizlist\|kvcommand\|rebuild-files-bbs\|userlist\) 1' |
  grep -v 'referenced manual not found: Xr \(cron 8\|setpriv 1\|crontab 5\|systemd.timer 5\)' |
  grep -v 'outdated mandoc.db lacks \(cron(8)\|setpriv(1)\|crontab(5)\|systemd.timer(5)\) entry' |
  grep -v 'STYLE: operating system explicitly specified: Os Kelvane utilities' || true)
[ -z "$lint" ] || { echo "$lint"; fail "mandoc -Tlint found faults in the pages"; }
! grep -n '@[A-Z_]*@' "$src"/build/man/*.1 || fail "a page holds a placeholder the build did not fill in"
for page in "${pages[@]}"; do
  out=$(MANWIDTH=80 man -l "$scratch/root/usr/local/share/man/man1/$page.1.gz" 2>&1) || fail "man -l $page.1.gz failed"
  grep -q "^NAME" <<<"$out" || fail "man -l $page.1.gz shows no NAME section"
  grep -q "^DIAGNOSTICS" <<<"$out" || fail "man -l $page.1.gz shows no DIAGNOSTICS section"
  tail -n 1 <<<"$out" | grep -q "^Kelvane utilities $version .*Kelvane utilities $version\$" ||
    fail "the footer of $page.1.gz does not name Kelvane utilities $version"
done
echo "mandoc -Tlint clean; man -l renders ${pages[*]}, footer: Kelvane utilities $version"

echo "== Debian package (make package)"
(cd "$src" && make package </dev/null >"$scratch/package.log" 2>&1) || { cat "$scratch/package.log"; fail "make package failed"; }
deb=$(ls "$src"/build-make-package/kelvane-utils_"$version"_*.deb) ||
  fail "make package made no build-make-package/kelvane-utils_${version}_<arch>.deb"
diff <(expected_tree /usr) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort) ||
  fail "package contents differ from the layout above (< expected, > packaged)"
dpkg-deb -f "$deb" Package Version Section Depends
unpacked=$scratch/deb
dpkg-deb -x "$deb" "$unpacked"
grep -qx 'ExecStart=/usr/bin/rebuild-files-bbs -- %f' "$unpacked/usr/lib/systemd/system/kelvane-files-bbs@.service" &&
  grep -q '^30 2 \* \* \*  /usr/bin/rebuild-files-bbs ' "$unpacked/usr/share/kelvane-utils/nightly/crontab" &&
  grep -qx 'atclock=/usr/bin/atclock .*' "$unpacked/usr/share/kelvane-utils/nightly/atclock-nightly" ||
  fail "the package's units, cron lines or loop do not name the programs in /usr/bin"
echo "lintian $(basename "$deb"):"
status=0
lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$scratch/lintian.txt" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors"

echo "== every file the README's steps name, in both installs, outside share/doc"
# The paths under /usr that the README's code blocks (less the lines a
# program writes, "program: ...") and its inline commands (the code spans
# with a blank) name, and the unit templates behind the instances that
# systemctl is given: each is in the package (as /usr) and in the source
# install (as /usr/local), and none lies under share/doc, which a minimized
# system leaves out.
readme_code=$(awk '/^```/ { block = !block; next } block' "$src/README.md" | grep -v '^[a-z-]*: '
              awk '/^```/ { block = !block; next } !block' "$src/README.md" | tr '\n' ' ' |
                awk -F '`' '{ for (i = 2; i <= NF; i += 2) if ($i ~ / /) print $i }')
package_files=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }')
named=$(grep -o '/usr\(/local\)\?/\(bin\|lib\|share\)/[A-Za-z0-9@._/+-]*' <<<"$readme_code" | sed 's|[/.]*$||' | sort -u)
units_named=$(grep -o 'kelvane-[a-z-]*@[A-Za-z0-9_\\-]*\.\(service\|timer\)' <<<"$readme_code" |
              sed 's|@.*\.|@.|' | sed 's|^|/usr/lib/systemd/system/|' | sort -u)
count=0
for path in $named $units_named; do
  case $path in */share/doc | */share/doc/*) fail "a step of the README needs $path, under share/doc" ;; esac
  package_path=${path#/usr/local}; package_path=/usr${package_path#/usr}
  source_path=/usr/local${package_path#/usr}
  grep -qx -- "$package_path/\?" <<<"$package_files" || grep -q -- "^$package_path/" <<<"$package_files" ||
    fail "the README names $path, and the package holds no $package_path"
  [ -e "$scratch/root$source_path" ] || fail "the README names $path, and the source install holds no $source_path"
  count=$((count + 1))
done
[ "$count" -ge 8 ] || fail "the README's steps name only $count files under /usr: the search for them is broken"
echo "$count paths the README's steps name are in the package and the source install, none under share/doc"

echo "== an install of a build that fails installs nothing"
echo '#error a source that does not build' >>"$src/userlist/userlist.cpp"
status=0
(cd "$src" && cmake --install build --prefix "$scratch/broken" </dev/null >"$scratch/broken.log" 2>&1) || status=$?
[ "$status" -ne 0 ] || { cat "$scratch/broken.log"; fail "cmake --install of a build that fails ended with 0"; }
[ ! -e "$scratch/broken" ] || fail "cmake --install of a build that fails installed files"
grep -q 'nothing was installed' "$scratch/broken.log" || { cat "$scratch/broken.log"; fail "no word of the failed build"; }
echo "cmake --install ended with $status, nothing installed"
echo "check-install: passed"
