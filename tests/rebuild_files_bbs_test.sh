#!/usr/bin/env bash
# The shipped nightly rebuild (examples/nightly/rebuild-files-bbs) on the
# example download directory, in a directory whose name holds a blank:
# run twice, FILES.BBS is the one a single descfind run writes (never
# doubled); an old FILES.BBS is replaced, not appended to; a run whose
# descfind complains leaves the old file and ends with 1.
#   rebuild_files_bbs_test.sh SOURCE_DIR DESCFIND
set -euo pipefail
src=$1
descfind=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "rebuild_files_bbs_test: $*" >&2; exit 1; }
rebuild() { DESCFIND=$scratch/descfind "$src/examples/nightly/rebuild-files-bbs" "$@"; }

cp -r "$src/examples/descfind/lists" "$scratch/"
ln -s "$descfind" "$scratch/descfind"
printf '%s 1 14\r\n%s 1 33\r\n' "$scratch/lists/newfiles.lst" "$scratch/lists/archive.lst" >"$scratch/descfind.cfg"
board="$scratch/my files"
once="$scratch/once"
mkdir "$board" "$once"
cp "$src/examples/descfind/download/"* "$board/"
cp "$src/examples/descfind/download/"* "$once/"
(cd "$once" && "$scratch/descfind" '*.*' </dev/null >/dev/null 2>&1)
grep -q '^FOO.ZIP ' "$once/FILES.BBS" || fail "descfind alone did not describe FOO.ZIP"

printf 'an old line\r\n' >"$board/FILES.BBS"
chmod 640 "$board/FILES.BBS"
for night in 1 2; do
  rebuild "$board" || fail "night $night: exit code $?"
  cmp "$once/FILES.BBS" "$board/FILES.BBS" || fail "night $night: FILES.BBS is not the one a single run writes"
done
[ "$(stat -c %a "$board/FILES.BBS")" = 640 ] || fail "the new FILES.BBS did not keep the old one's permissions"
[ -z "$(find "$board" -name '.rebuild-files-bbs.*')" ] || fail "a scratch directory was left behind"

# Only the names the pattern takes.
rebuild "$board" '*.ZIP'
[ "$(grep -c '^[A-Z]' "$board/FILES.BBS")" -eq 1 ] && grep -q '^FOO.ZIP ' "$board/FILES.BBS" ||
  fail "the pattern '*.ZIP' did not give FOO.ZIP alone"

# A configuration descfind cannot find: the old file stays, its line is shown.
cp "$board/FILES.BBS" "$scratch/before"
mv "$scratch/descfind.cfg" "$scratch/descfind.cfg.away"
status=0
rebuild "$board" 2>"$scratch/err" || status=$?
[ "$status" -eq 1 ] || fail "a failed descfind run ended with $status, not 1"
grep -q '^descfind: .*descfind.CFG' "$scratch/err" || { cat "$scratch/err"; fail "descfind's own line was not shown"; }
grep -q 'FILES.BBS left as it was' "$scratch/err" || { cat "$scratch/err"; fail "no word that FILES.BBS was kept"; }
cmp -s "$scratch/before" "$board/FILES.BBS" || fail "a failed run changed FILES.BBS"
[ -z "$(find "$board" -name '.rebuild-files-bbs.*')" ] || fail "a failed run left its scratch directory behind"
# The script's own refusals: one line each, its name first, the name shown
# without its control bytes, and the exit status; FILES.BBS untouched.
esc=$(printf '\033')
mkdir "$scratch/locked" && chmod 0 "$scratch/locked"
refused() {  # STATUS WORDS ARGUMENTS...: the run ends with STATUS and says WORDS
  local want=$1 words=$2 status=0
  shift 2
  rebuild "$@" 2>"$scratch/err" || status=$?
  [ "$status" -eq "$want" ] || fail "rebuild-files-bbs $*: ended with $status, not $want"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "^rebuild-files-bbs: .*$words" "$scratch/err" ||
    { cat "$scratch/err"; fail "rebuild-files-bbs $*: not one line saying '$words'"; }
  ! LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$scratch/err") || fail "rebuild-files-bbs $*: a control byte on standard error"
}
refused 2 'no such directory' "$scratch/nowhere${esc}[2J"
refused 2 'a name pattern, without a directory' "$board" "x/*${esc}[2J"
# root enters any directory: only another user meets the refusal.
if [ "$(id -u)" -ne 0 ]; then refused 2 'cannot be entered' "$scratch/locked"; fi
cmp -s "$scratch/before" "$board/FILES.BBS" || fail "a refused run changed FILES.BBS"
echo "rebuild-files-bbs: two nights give one FILES.BBS; a failed night keeps the old one; refusals are one line each"
