#!/usr/bin/env bash
# rebuild-files-bbs as an install has it: installed with "cmake --install
# --prefix" into a scratch prefix and run as cron runs it (env -i, PATH
# /usr/bin:/bin), directly and through a link elsewhere, on the example
# download directory. Two nights give the FILES.BBS of one descfind run; the
# lines descfind writes decide, line by line, whether the new file goes in
# (a setup place passed over, an unknown code page) or the old one stays
# (every other line), in both forms of a warning line; an emptied directory
# gets an empty FILES.BBS; odd directory names; a FILES.BBS that is a link,
# in another letter case, or not a file; the owner, group and mode; a run by
# root in another user's directory; the refusals. The dizlist beside it:
# real ZIP archives and DESCRIPT.ION as DIZLIST.LST, named last and first,
# the exact FILES.BBS both ways; a damaged archive shown, the file rebuilt;
# a dizlist that fails or is missing, named or not; the morning's report,
# exact, and a quiet night.
#   rebuild_files_bbs_test.sh SOURCE_DIR BINARY_DIR
set -euo pipefail
src=$1
build=$2
scratch=$(mktemp -d)
cleanup() { chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
fail() { echo "rebuild_files_bbs_test: $*" >&2; exit 1; }

prefix=$scratch/prefix
# The prefix alone: a DESTDIR the caller exported (check-install.sh does) is not this install's.
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
rebuild=$prefix/bin/rebuild-files-bbs
[ -x "$rebuild" ] && [ -x "$prefix/bin/descfind" ] || fail "the install put no rebuild-files-bbs beside descfind in $prefix/bin"

# The board: its lists and its configuration in the user's own place.
home=$scratch/home
mkdir -p "$home/.config/kelvane-utils"
cp -r "$src/examples/descfind/lists" "$scratch/"
config=$home/.config/kelvane-utils/descfind.cfg
printf '%s 1 14\r\n%s 1 33\r\n' "$scratch/lists/newfiles.lst" "$scratch/lists/archive.lst" >"$config"
fresh_board() {  # DIR: the example's downloads in a new directory
  mkdir -p -- "$1"
  cp "$src/examples/descfind/download/"* "$1/"
}
# The FILES.BBS of a single descfind run, the oracle.
once=$scratch/once
fresh_board "$once"
(cd "$once" && HOME=$home "$prefix/bin/descfind" '*.*' </dev/null >/dev/null 2>&1)
grep -q '^FOO.ZIP ' "$once/FILES.BBS" || fail "descfind alone did not describe FOO.ZIP"

# As cron runs a job: a bare environment and PATH=/usr/bin:/bin, no
# descfind on it. The command line is the crontab's, one shell string.
cron() {  # COMMAND
  env -i HOME="$home" LOGNAME=bbs SHELL=/bin/sh PATH=/usr/bin:/bin /bin/sh -c "$1"
}
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
status_of() {  # COMMAND...: its exit status in $status, standard output and error in $scratch/out, err
  status=0
  "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
}
no_scratch_left() {  # DIR
  [ -z "$(find "$1" -name '.rebuild-files-bbs.*')" ] || fail "$2: a scratch directory was left behind"
}

# ---- two nights under cron, directly and through a link ------------------------------
board="$scratch/my files"
fresh_board "$board"
printf 'an old line\r\n' >"$board/FILES.BBS"
chmod 640 "$board/FILES.BBS"
mkdir "$scratch/elsewhere"
ln -s "$rebuild" "$scratch/elsewhere/rebuild-files-bbs"
for night in 1 2; do
  for program in "$rebuild" "$scratch/elsewhere/rebuild-files-bbs"; do
    status_of cron "$(quoted "$program") $(quoted "$board")"
    [ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] || { cat "$scratch/err"; fail "night $night, $program under cron: exit code $status"; }
    cmp -s "$once/FILES.BBS" "$board/FILES.BBS" || fail "night $night, $program: FILES.BBS is not the one a single run writes"
    # The morning's report: NOTES.TXT, which no list holds, alone.
    [ "$(grep '^  [^ ]' "$scratch/out")" = "  NOTES.TXT" ] || { cat "$scratch/out"; fail "night $night: the report does not name NOTES.TXT alone"; }
  done
done
[ "$(stat -c %a "$board/FILES.BBS")" = 640 ] || fail "the new FILES.BBS did not keep the old one's mode"
no_scratch_left "$board" "two nights"

# Only the names the pattern takes.
status_of cron "$(quoted "$rebuild") $(quoted "$board") '*.ZIP'"
[ "$status" -eq 0 ] && [ "$(grep -c '^[A-Z]' "$board/FILES.BBS")" -eq 1 ] && grep -q '^FOO.ZIP ' "$board/FILES.BBS" ||
  fail "the pattern '*.ZIP' did not give FOO.ZIP alone"

# ---- descfind's lines, judged one by one ---------------------------------------------
# A stand-in descfind writes a new FILES.BBS and the lines given, then ends
# with the status given; each row: the lines, its status, what the run does.
stub=$scratch/stub-descfind
cat >"$stub" <<'EOF'
#!/bin/sh
[ -n "${STUB_NO_FILE-}" ] || printf 'NEW.ZIP      the new list\r\n' >FILES.BBS
[ -z "$STUB_LINES" ] || printf '%s\n' "$STUB_LINES" >&2
exit "${STUB_STATUS:-0}"
EOF
chmod +x "$stub"
judged=$scratch/judged
fresh_board "$judged"
setup_place="/home/bbs/.config/kelvane-utils/descfind.CFG: Permission denied: its directory cannot be searched; looking in the next place"
code_page="DOSCODEPAGE=999: unknown code page, showing code page 437; accepted: 437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 865, 866, 869"
lf_list="/srv/lists/new.lst: lines end in LF alone, so the file reads as one line; convert it to CR LF: sed -i 's/\\r*\$/\\r/' '/srv/lists/new.lst'"
cut_path="/srv/bbs/areas/a/very/long/path/that/goes/on/and/on/and/on/past/the/dos/limit/of/seventy/nine/LIST.LST: longer than 79 characters, cut to /srv/bbs/areas/a/very/long/path/that/goes/on/and/on/and/on/past/the/dos/limit/of/s"
no_list="/srv/lists/gone.lst: No such file or directory (error 2)"
# kind: new (the new file goes in, exit 0), kept (exit 1)
rows=(
  "new|0|"
  "new|0|descfind: $setup_place"
  "new|0|descfind: warning: $setup_place"
  "new|0|descfind: $code_page"
  "new|0|descfind: warning: $code_page"
  "new|0|descfind: warning: $setup_place
descfind: warning: $code_page"
  "kept|0|descfind: $lf_list"
  "kept|0|descfind: warning: $lf_list"
  "kept|0|descfind: $cut_path"
  "kept|0|descfind: warning: $cut_path"
  "kept|0|descfind: $no_list"
  "kept|0|descfind: warning: $setup_place
descfind: $no_list"
  "kept|0|descfind: warning: $code_page
descfind: warning: $lf_list"
  "kept|0|descfind: a line no one has seen before"
  "kept|1|"
  "kept|255|descfind: warning: $setup_place"
)
for row in "${rows[@]}"; do
  kind=${row%%|*}
  rest=${row#*|}
  code=${rest%%|*}
  lines=${rest#*|}
  printf 'the old list\r\n' >"$judged/FILES.BBS"
  status=0
  STUB_LINES=$lines STUB_STATUS=$code DESCFIND=$stub "$rebuild" "$judged" >"$scratch/out" 2>"$scratch/err" || status=$?
  shown="row [$lines], descfind ending with $code"
  if [ -n "$lines" ]; then
    head -n "$(printf '%s\n' "$lines" | wc -l)" "$scratch/err" | cmp -s - <(printf '%s\n' "$lines") ||
      { cat "$scratch/err"; fail "$shown: descfind's lines were not shown first, as written"; }
  fi
  last=$(tail -n 1 "$scratch/err")
  case $kind in
    new)
      [ "$status" -eq 0 ] || { cat "$scratch/err"; fail "$shown: exit code $status, not 0"; }
      [ "$(cat "$judged/FILES.BBS")" = $'NEW.ZIP      the new list\r' ] || fail "$shown: the new FILES.BBS did not go in"
      if [ -n "$lines" ]; then
        [ "$last" = "rebuild-files-bbs: warning: $judged: rebuilt FILES.BBS; descfind's warnings above change nothing in it" ] ||
          { cat "$scratch/err"; fail "$shown: no line that says the file was rebuilt past the warnings"; }
      else
        [ ! -s "$scratch/err" ] || { cat "$scratch/err"; fail "$shown: a clean run wrote to standard error"; }
      fi ;;
    kept)
      [ "$status" -eq 1 ] || { cat "$scratch/err"; fail "$shown: exit code $status, not 1"; }
      [ "$(cat "$judged/FILES.BBS")" = $'the old list\r' ] || fail "$shown: the old FILES.BBS did not stay"
      [[ $last == "rebuild-files-bbs: $judged: kept the old FILES.BBS: "* ]] ||
        { cat "$scratch/err"; fail "$shown: the last line does not say that the old FILES.BBS was kept"; }
      [ "$(wc -l <"$scratch/err")" -eq "$(( $(printf '%s' "$lines" | grep -c '^' || true) + 1 ))" ] ||
        { cat "$scratch/err"; fail "$shown: not descfind's lines and one line of its own"; }
      ;;
  esac
  no_scratch_left "$judged" "$shown"
done
# A descfind that ends with 0 and says nothing, but writes no FILES.BBS.
printf 'the old list\r\n' >"$judged/FILES.BBS"
status=0
STUB_NO_FILE=1 STUB_LINES= DESCFIND=$stub "$rebuild" "$judged" >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$scratch/err")" = "rebuild-files-bbs: $judged: kept the old FILES.BBS: descfind wrote no new one" ] ||
  { cat "$scratch/err"; fail "a descfind that wrote no file: exit code $status"; }

# The real descfind's lines: the texts the rules are keyed on.
real=$scratch/real
fresh_board "$real"
printf 'the old list\r\n' >"$real/FILES.BBS"
real_run() {  # EXPECTED-STATUS WORDS: a cron run of the installed program on $real
  status_of cron "$(quoted "$rebuild") $(quoted "$real")"
  [ "$status" -eq "$1" ] && grep -q -- "$2" "$scratch/err" || { cat "$scratch/err"; fail "real descfind, expecting '$2': exit code $status"; }
}
tr -d '\r' <"$scratch/lists/archive.lst" >"$scratch/lists/lf.lst"
printf '%s 1 14\r\n%s 1 33\r\n' "$scratch/lists/newfiles.lst" "$scratch/lists/lf.lst" >"$config"
real_run 1 "kept the old FILES.BBS: descfind warned"
[ "$(cat "$real/FILES.BBS")" = $'the old list\r' ] || fail "a list with LF line ends replaced FILES.BBS"
grep -q 'lf.lst: lines end in LF alone' "$scratch/err" || fail "descfind's line for the LF list was not shown"
printf '%s 1 14\r\n%s/gone.lst 1 33\r\n' "$scratch/lists/newfiles.lst" "$scratch/lists" >"$config"
real_run 1 "kept the old FILES.BBS: descfind reported a failure"
long=$scratch/lists/$(printf 'd%.0s' {1..40})/$(printf 'e%.0s' {1..40})
mkdir -p "$long" && cp "$scratch/lists/archive.lst" "$long/"
printf '%s 1 33\r\n' "$long/archive.lst" >"$config"
real_run 1 "kept the old FILES.BBS"
grep -q 'longer than 79 characters' "$scratch/err" || { cat "$scratch/err"; fail "no cut path line from descfind"; }
printf '%s 1 14\r\n%s 1 33\r\n' "$scratch/lists/newfiles.lst" "$scratch/lists/archive.lst" >"$config"
status_of cron "DOSCODEPAGE=999 $(quoted "$rebuild") $(quoted "$real")"
[ "$status" -eq 0 ] && grep -q 'unknown code page' "$scratch/err" && grep -q "^rebuild-files-bbs: warning: $real: rebuilt FILES.BBS" "$scratch/err" ||
  { cat "$scratch/err"; fail "an unknown code page kept the old FILES.BBS (exit code $status)"; }
cmp -s "$once/FILES.BBS" "$real/FILES.BBS" || fail "an unknown code page did not give the new FILES.BBS"
# No configuration in any place (unless this machine has one for all).
if [ ! -e /etc/kelvane-utils/descfind.cfg ]; then
  mv "$config" "$config.away"
  real_run 1 "kept the old FILES.BBS: descfind reported a failure"
  grep -q '^descfind: .*descfind.CFG' "$scratch/err" || { cat "$scratch/err"; fail "descfind's line for the missing configuration was not shown"; }
  mv "$config.away" "$config"
fi

# ---- an emptied directory --------------------------------------------------------------
emptied=$scratch/emptied
fresh_board "$emptied"
cron "$(quoted "$rebuild") $(quoted "$emptied") '*.ZIP'"
grep -q '^FOO.ZIP ' "$emptied/FILES.BBS" || fail "no FOO.ZIP in the list before the directory was emptied"
rm "$emptied/FOO.ZIP"
status_of cron "$(quoted "$rebuild") $(quoted "$emptied") '*.ZIP'"
[ "$status" -eq 0 ] && [ -f "$emptied/FILES.BBS" ] && [ ! -s "$emptied/FILES.BBS" ] ||
  { cat "$scratch/err"; fail "a directory with no *.ZIP left: exit code $status, FILES.BBS not empty"; }
[ "$(cat "$scratch/err")" = "rebuild-files-bbs: warning: $emptied: no file here matches *.ZIP, so FILES.BBS now lists none" ] ||
  { cat "$scratch/err"; fail "an emptied directory: not one line naming the directory"; }
mkdir "$scratch/bare"
status_of cron "$(quoted "$rebuild") $(quoted "$scratch/bare")"
[ "$status" -eq 0 ] && [ -f "$scratch/bare/FILES.BBS" ] && [ ! -s "$scratch/bare/FILES.BBS" ] ||
  { cat "$scratch/err"; fail "an empty directory got no empty FILES.BBS (exit code $status)"; }

# ---- the archives' descriptions: dizlist beside it, and the morning's report -------------
# Real archives made here by zip; DESCRIPT.ION; the example's text files,
# which are no archives (dizlist's warning of each is the report's to
# state); a name that is no DOS name. The directory's path holds a blank,
# which dizlist takes only as '.'. The list is DIZLIST.LST in the scratch
# directory, taken by the configuration line that names it.
diz="$scratch/dl with archives"
fresh_board "$diz"
mkdir "$scratch/zip-made" "$scratch/zip-made/sub"
(
  cd "$scratch/zip-made"
  printf 'Foo, as its archive says   \r\n\r\n' >FILE_ID.DIZ
  printf 'the program\r\n' >FOO.EXE
  rm -f "$diz/FOO.ZIP"
  zip -q -X "$diz/FOO.ZIP" FILE_ID.DIZ FOO.EXE
  printf '\nNew upload of the week\n  with a second line  \n\x1a\n' >file_id.diz
  printf 'not the description\r\n' >sub/FILE_ID.DIZ
  zip -q -X "$diz/NEW.ZIP" file_id.diz sub/FILE_ID.DIZ FOO.EXE
)
head -c 100 "$diz/NEW.ZIP" >"$diz/BAD.ZIP"
printf 'NOTES.TXT Notes, from DESCRIPT.ION\x04\x01tail\r\n"read me first.txt" a long name, which descfind never takes\r\n' >"$diz/DESCRIPT.ION"
printf 'long text\r\n' >"$diz/read me first.txt"
printf 'an old line\r\n' >"$diz/FILES.BBS"
lists_config=$(cat "$config")
newfiles=$scratch/lists/newfiles.lst
archive=$scratch/lists/archive.lst
diz_list=$'FOO.ZIP      Foo, as its archive says\r\nNEW.ZIP      New upload of the week\r\n               with a second line\r\nNOTES.TXT    Notes, from DESCRIPT.ION\r\n'
header() { printf -v "$1" '\r\n - DescFind : %s\r\n\r\n' "$2"; }  # VARIABLE LIST: the block's header
header newfiles_header "$newfiles"
header archive_header "$archive"
header diz_header DIZLIST.LST
# The lists alone (no line names DIZLIST.LST).
lists_only="$newfiles_header"$'FOO.ZIP      Foo utility 2.0, the file organizer\r\n             runs on any PC with 256 KB\r\n             shareware, register for $10\r\nGAME.ARJ     Space game with sound blaster support\r\n             and joystick\r\n'"$archive_header"$'README       Read this first\r\nUTIL.EXE     Handy utility collection\r\n'
# Lists first: the board's lists describe what they hold, the archives the rest.
lists_first="$lists_only$diz_header"$'NEW.ZIP      New upload of the week\r\n               with a second line\r\nNOTES.TXT    Notes, from DESCRIPT.ION\r\n'
# Archives first: every file that carries a description gets it.
archives_first="$diz_header"$'FOO.ZIP      Foo, as its archive says\r\nNEW.ZIP      New upload of the week\r\n               with a second line\r\nNOTES.TXT    Notes, from DESCRIPT.ION\r\n'"$newfiles_header"$'GAME.ARJ     Space game with sound blaster support\r\n             and joystick\r\n'"$archive_header"$'README       Read this first\r\nUTIL.EXE     Handy utility collection\r\n'
damaged_lines="dizlist: warning: ./BAD.ZIP: a ZIP without its central directory: cut short or damaged
rebuild-files-bbs: warning: $diz: rebuilt FILES.BBS; dizlist's warnings above change nothing but DIZLIST.LST"
report_text="Files of $diz matching *.*, against its FILES.BBS:
      6 described in FILES.BBS
      1 described by no source
      0 past the 4000th name: not taken
      1 not DOS 8.3 names: never seen

Described by no source (no line in FILES.BBS):
  BAD.ZIP

Not DOS 8.3 names (NAME.EXT, at most 8 and 3 characters, no blank), never seen by descfind:
  read me first.txt"
# dizlist's own list, the oracle of what descfind reads from DIZLIST.LST.
[ "$(cd "$diz" && "$prefix/bin/dizlist" . 2>/dev/null; printf x)" = "${diz_list}x" ] ||
  fail "dizlist's list of the archives is not the expected one"
cron_on() {  # DIR [SETTINGS]: a cron run, standard output in $scratch/out, standard error in $scratch/err
  status=0
  cron "${2-}${2:+ }$(quoted "$rebuild") $(quoted "$1")" >"$scratch/out" 2>"$scratch/err" || status=$?
}
for order in last first; do
  if [ "$order" = last ]; then
    printf '%s\r\nDIZLIST.LST 1 14\r\n' "$lists_config" >"$config"
    want=$lists_first
  else
    printf 'DIZLIST.LST 1 14\r\n%s\r\n' "$lists_config" >"$config"
    want=$archives_first
  fi
  for night in 1 2; do
    cron_on "$diz"
    [ "$status" -eq 0 ] || { cat "$scratch/err"; fail "DIZLIST.LST $order, night $night: exit code $status"; }
    [ "$(cat "$diz/FILES.BBS"; printf x)" = "${want}x" ] ||
      { cat -A "$diz/FILES.BBS"; fail "DIZLIST.LST $order, night $night: FILES.BBS is not the expected one"; }
    # The damaged archive is named, and the file rebuilt all the same.
    [ "$(cat "$scratch/err")" = "$damaged_lines" ] ||
      { cat "$scratch/err"; fail "DIZLIST.LST $order: not the damaged archive's warning and the rebuild's line"; }
    [ "$(cat "$scratch/out"; printf x)" = "$report_text
x" ] || { cat -A "$scratch/out"; fail "DIZLIST.LST $order: not the report expected on standard output"; }
  done
  no_scratch_left "$diz" "DIZLIST.LST $order"
done
# Not named: FILES.BBS is what descfind alone writes from the lists, and
# the report names what they leave out.
printf '%s\r\n' "$lists_config" >"$config"
cron_on "$diz"
[ "$status" -eq 0 ] && [ "$(cat "$scratch/err")" = "$damaged_lines" ] || { cat "$scratch/err"; fail "DIZLIST.LST not named: exit code $status"; }
[ "$(cat "$diz/FILES.BBS"; printf x)" = "${lists_only}x" ] || fail "DIZLIST.LST not named: FILES.BBS is not the lists' alone"
grep -q '^  NEW.ZIP$' "$scratch/out" && grep -q '^  NOTES.TXT$' "$scratch/out" ||
  { cat "$scratch/out"; fail "DIZLIST.LST not named: the report does not name the files only the archives describe"; }

# A quiet night: every file described, every name a DOS name; nothing on
# standard output or standard error.
printf 'DIZLIST.LST 1 14\r\n%s\r\n' "$lists_config" >"$config"
rm "$diz/BAD.ZIP" "$diz/read me first.txt"
cron_on "$diz"
[ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] && [ ! -s "$scratch/out" ] ||
  { cat "$scratch/err" "$scratch/out"; fail "a night with every file described was not quiet (exit code $status)"; }
[ "$(cat "$diz/FILES.BBS"; printf x)" = "${archives_first}x" ] || fail "the quiet night's FILES.BBS is not the expected one"

# A dizlist that fails leaves no DIZLIST.LST, never the half it wrote: named
# in the configuration, the old FILES.BBS stays; not named, the rebuild goes
# on. Its report is the installed dizlist's.
failing=$scratch/failing-dizlist
cat >"$failing" <<STUB
#!/bin/sh
[ "\$1" != --report ] || exec $(quoted "$prefix/bin/dizlist") "\$@"
printf 'FOO.ZIP      half a list\r\n'
echo 'dizlist: disk full (error 101)' >&2
exit 101
STUB
chmod +x "$failing"
for named in yes no; do
  if [ "$named" = yes ]; then printf 'DIZLIST.LST 1 14\r\n%s\r\n' "$lists_config" >"$config"; else printf '%s\r\n' "$lists_config" >"$config"; fi
  for way in failing missing; do
    if [ "$way" = failing ]; then
      setting="DIZLIST=$(quoted "$failing")"
      why="dizlist ended with 101 (above)"
      first=$'dizlist: disk full (error 101)\n'
    else
      setting="DIZLIST=$(quoted "$scratch/no-bin/dizlist")"
      why="no dizlist to run at $scratch/no-bin/dizlist (it is installed beside rebuild-files-bbs; DIZLIST=PATH names another)"
      first=
    fi
    printf 'the old list\r\n' >"$diz/FILES.BBS"
    cron_on "$diz" "$setting"
    if [ "$named" = yes ]; then
      [ "$status" -eq 1 ] && [ "$(cat "$diz/FILES.BBS")" = $'the old list\r' ] ||
        { cat "$scratch/err"; fail "a $way dizlist, DIZLIST.LST named: exit code $status, or the old FILES.BBS did not stay"; }
      [ "$(cat "$scratch/err")" = "${first}descfind: DIZLIST.LST: No such file or directory (error 2)
rebuild-files-bbs: $diz: kept the old FILES.BBS: DIZLIST.LST, which the configuration names, is missing: $why" ] ||
        { cat "$scratch/err"; fail "a $way dizlist, DIZLIST.LST named: not the lines expected"; }
      [ ! -s "$scratch/out" ] || { cat "$scratch/out"; fail "a $way dizlist: a report of the old FILES.BBS"; }
    else
      [ "$status" -eq 0 ] && [ "$(cat "$diz/FILES.BBS"; printf x)" = "${lists_only}x" ] ||
        { cat "$scratch/err"; fail "a $way dizlist, DIZLIST.LST not named: exit code $status, or not the lists' FILES.BBS"; }
      [ "$(cat "$scratch/err")" = "${first}rebuild-files-bbs: warning: $diz: rebuilt FILES.BBS without DIZLIST.LST: $why" ] ||
        { cat "$scratch/err"; fail "a $way dizlist, DIZLIST.LST not named: not the lines expected"; }
    fi
    no_scratch_left "$diz" "a $way dizlist"
  done
done
# Through a link elsewhere, the dizlist beside the link's target.
printf 'DIZLIST.LST 1 14\r\n%s\r\n' "$lists_config" >"$config"
status=0
cron "$(quoted "$scratch/elsewhere/rebuild-files-bbs") $(quoted "$diz")" >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] && [ "$(cat "$diz/FILES.BBS"; printf x)" = "${archives_first}x" ] ||
  { cat "$scratch/err"; fail "through a link, the dizlist of the install was not run (exit code $status)"; }
printf '%s\r\n' "$lists_config" >"$config"

# ---- odd directory names, given relative to the working directory -----------------------
names=(- -x '-e x' 'a b' "it's \"quoted\"" ' lead blank' 'back\slash')
odd=$scratch/odd
mkdir "$odd"
fresh_board "$odd/decoy"
printf 'decoy\r\n' >"$odd/decoy/FILES.BBS"
for name in "${names[@]}"; do
  fresh_board "$odd/$name"
  rm -f -- "$odd/$name/FILES.BBS"
  # OLDPWD and CDPATH point elsewhere, as a login shell may leave them.
  status=0
  (cd "$odd" && OLDPWD=$odd/decoy CDPATH=$odd/decoy HOME=$home "$rebuild" "$name" >"$scratch/out" 2>"$scratch/err") || status=$?
  [ "$status" -eq 0 ] || { cat "$scratch/err"; fail "directory '$name': exit code $status"; }
  cmp -s "$once/FILES.BBS" "$odd/$name/FILES.BBS" || fail "directory '$name' did not get its FILES.BBS"
done
[ "$(cat "$odd/decoy/FILES.BBS")" = $'decoy\r' ] || fail "a run on an odd name rebuilt another directory"
# Names that read as options go after --.
for name in --help --lead -h '-- -n'; do
  fresh_board "$odd/$name"
  status=0
  (cd "$odd" && HOME=$home "$rebuild" -- "$name" >"$scratch/out" 2>"$scratch/err") || status=$?
  [ "$status" -eq 0 ] && cmp -s "$once/FILES.BBS" "$odd/$name/FILES.BBS" || { cat "$scratch/err"; fail "rebuild-files-bbs -- '$name': exit code $status"; }
done

# ---- --help and --version ---------------------------------------------------------------
for question in --help -h; do
  out=$(cd "$odd" && "$rebuild" "$question" 2>"$scratch/err") && [ ! -s "$scratch/err" ] &&
    grep -q '^Usage: rebuild-files-bbs' <<<"$out" || fail "rebuild-files-bbs $question did not show its synopsis"
done
version=$(bash "$src/scripts/project-version.sh")
[ "$("$rebuild" --version)" = "rebuild-files-bbs (Kelvane utilities) $version" ] || fail "--version did not name the program and version"

# ---- the file put in place ---------------------------------------------------------------
# A link stays a link, to the rebuilt file, in the target's directory.
linked=$scratch/linked
fresh_board "$linked"
mkdir "$scratch/areas"
printf 'the old list\r\n' >"$scratch/areas/DOWNLOAD.BBS"
ln -s ../areas/DOWNLOAD.BBS "$linked/FILES.BBS"
status_of cron "$(quoted "$rebuild") $(quoted "$linked")"
[ "$status" -eq 0 ] && [ -L "$linked/FILES.BBS" ] && [ "$(readlink "$linked/FILES.BBS")" = ../areas/DOWNLOAD.BBS ] ||
  { cat "$scratch/err"; fail "a FILES.BBS that is a link is no longer that link (exit code $status)"; }
cmp -s "$once/FILES.BBS" "$scratch/areas/DOWNLOAD.BBS" || fail "the file a link points to was not rebuilt"
[ -z "$(find "$scratch/areas" -name '.DOWNLOAD.BBS.*')" ] || fail "a scratch file was left beside the link's target"
# The name in another letter case is the one descfind appends to.
lower=$scratch/lower
fresh_board "$lower"
printf 'the old list\r\n' >"$lower/files.bbs"
status_of cron "$(quoted "$rebuild") $(quoted "$lower")"
[ "$status" -eq 0 ] && [ ! -e "$lower/FILES.BBS" ] && cmp -s "$once/FILES.BBS" "$lower/files.bbs" ||
  { cat "$scratch/err"; fail "files.bbs was not rebuilt in its own name (exit code $status)"; }
# A FILES.BBS that is not a file is left alone.
notfile=$scratch/notfile
fresh_board "$notfile"
mkdir "$notfile/FILES.BBS"
status_of cron "$(quoted "$rebuild") $(quoted "$notfile")"
[ "$status" -eq 1 ] && [ -d "$notfile/FILES.BBS" ] && [ -z "$(ls -A "$notfile/FILES.BBS")" ] &&
  grep -q "^rebuild-files-bbs: $notfile: kept the old FILES.BBS: FILES.BBS is not a regular file" "$scratch/err" ||
  { cat "$scratch/err"; fail "a FILES.BBS that is a directory: exit code $status"; }

# ---- owner, group and mode; runs by root -------------------------------------------------
if [ "$(id -u)" -eq 0 ]; then
  owned=$scratch/owned
  fresh_board "$owned"
  printf 'the old list\r\n' >"$owned/FILES.BBS"
  chown 65534:65534 "$owned/FILES.BBS"
  chmod 604 "$owned/FILES.BBS"
  status_of cron "$(quoted "$rebuild") $(quoted "$owned")"
  [ "$status" -eq 0 ] && [ "$(stat -c '%u:%g %a' "$owned/FILES.BBS")" = "65534:65534 604" ] ||
    { cat "$scratch/err"; fail "run by root, the new FILES.BBS is $(stat -c '%u:%g %a' "$owned/FILES.BBS"), not the old file's 65534:65534 604"; }
  cmp -s "$once/FILES.BBS" "$owned/FILES.BBS" || fail "run by root, FILES.BBS was not rebuilt"

  # A directory of root's that others may write is refused to root.
  open=$scratch/open
  fresh_board "$open"
  printf 'the old list\r\n' >"$open/FILES.BBS"
  chmod 1777 "$open"
  status_of cron "$(quoted "$rebuild") $(quoted "$open")"
  [ "$status" -eq 2 ] && grep -q "^rebuild-files-bbs: $open: run by root, but others may write this directory" "$scratch/err" ||
    { cat "$scratch/err"; fail "root in a directory all may write: exit code $status"; }
  [ "$(cat "$open/FILES.BBS")" = $'the old list\r' ] || fail "a refused run changed FILES.BBS"

  # In another user's directory root runs as that user: the new file is
  # theirs, and a link of theirs to a file of root's changes nothing.
  nobody=$(getent passwd 65534 | cut -d: -f1 || true)
  if [ -n "$nobody" ] && command -v setpriv >/dev/null; then
    # The board's own link to descfind, its configuration beside it: the
    # user's HOME is theirs then.
    chmod 755 "$scratch"
    mkdir "$scratch/board-bin"
    ln -s "$prefix/bin/descfind" "$scratch/board-bin/descfind"
    cp "$config" "$scratch/board-bin/descfind.cfg"
    chmod 644 "$scratch/board-bin/descfind.cfg"
    theirs=$scratch/theirs
    fresh_board "$theirs"
    printf 'the old list\r\n' >"$theirs/FILES.BBS"
    chown -R 65534:65534 "$theirs"
    chmod 640 "$theirs/FILES.BBS"
    if setpriv --reuid=65534 --regid=65534 --clear-groups "$prefix/bin/descfind" --version >/dev/null 2>&1; then
      status_of cron "DESCFIND=$(quoted "$scratch/board-bin/descfind") $(quoted "$rebuild") $(quoted "$theirs")"
      [ "$status" -eq 0 ] && cmp -s "$once/FILES.BBS" "$theirs/FILES.BBS" ||
        { cat "$scratch/err"; fail "root in the directory of $nobody: exit code $status"; }
      [ "$(stat -c '%u %a' "$theirs/FILES.BBS")" = "65534 640" ] || fail "root in the directory of $nobody: the new FILES.BBS is not theirs, mode 640"
      printf 'root only\n' >"$scratch/secret"
      chmod 600 "$scratch/secret"
      rm "$theirs/FILES.BBS"
      ln -s "$scratch/secret" "$theirs/FILES.BBS"
      chown -h 65534:65534 "$theirs/FILES.BBS"
      status_of cron "DESCFIND=$(quoted "$scratch/board-bin/descfind") $(quoted "$rebuild") $(quoted "$theirs")"
      [ "$status" -eq 1 ] && [ "$(cat "$scratch/secret")" = "root only" ] && [ "$(stat -c '%u %a' "$scratch/secret")" = "0 600" ] ||
        { cat "$scratch/err"; fail "root followed the link of $nobody to a file of root's (exit code $status)"; }
    else
      echo "user $nobody cannot run the installed programs here: the run as the directory's owner is not tried"
    fi
  fi
fi

# ---- refusals: one line each, the name shown without its control bytes ---------------------
esc=$(printf '\033')
refused() {  # STATUS WORDS ARGUMENTS...: the run ends with STATUS and says WORDS
  local want=$1 words=$2 status=0
  shift 2
  "$rebuild" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -eq "$want" ] || { cat "$scratch/err"; fail "rebuild-files-bbs $*: ended with $status, not $want"; }
  [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "^rebuild-files-bbs: .*$words" "$scratch/err" ||
    { cat "$scratch/err"; fail "rebuild-files-bbs $*: not one line saying '$words'"; }
  ! LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$scratch/err") || fail "rebuild-files-bbs $*: a control byte on standard error"
}
cp "$board/FILES.BBS" "$scratch/before"
refused 2 "nowhere\\\\033\[2J: no such directory" "$scratch/nowhere${esc}[2J"
refused 2 'a name pattern, without a directory' "$board" "x/*${esc}[2J"
refused 2 'a name pattern, without blanks' "$board" "A B.ZIP"
refused 2 'unknown option' --lead
refused 2 'usage: ' "$board" '*.*' extra
refused 2 'usage: ' --help "$board"
refused 2 'usage: '
mkdir "$scratch/bare-bin"
cp "$rebuild" "$scratch/bare-bin/"
status=0
"$scratch/bare-bin/rebuild-files-bbs" "$board" 2>"$scratch/err" || status=$?
[ "$status" -eq 2 ] && grep -q "^rebuild-files-bbs: $scratch/bare-bin/descfind: no descfind to run there" "$scratch/err" ||
  { cat "$scratch/err"; fail "with no descfind beside it: exit code $status"; }
# root enters any directory: only another user meets the refusal.
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$scratch/locked" && chmod 0 "$scratch/locked"
  refused 2 'cannot be entered' "$scratch/locked"
fi
cmp -s "$scratch/before" "$board/FILES.BBS" || fail "a refused run changed FILES.BBS"
echo "rebuild-files-bbs: installed beside descfind and run under cron; ${#rows[@]} kinds of descfind's lines judged; DIZLIST.LST last and first, a damaged archive, a failing and a missing dizlist, the report and a quiet night; emptied, odd, linked, owned; refusals one line each"
