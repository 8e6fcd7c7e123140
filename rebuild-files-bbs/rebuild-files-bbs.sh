#!/bin/sh
# rebuild-files-bbs DIRECTORY [PATTERN]: builds the FILES.BBS of a download
# directory anew with descfind and puts it in place in one rename, for a job
# every night (cron, a systemd timer). Its manual page has the whole story.
#
# descfind appends to FILES.BBS, so run on the old file every night it would
# add every block again. Here it writes a new FILES.BBS in a scratch
# directory inside DIRECTORY, taking '../PATTERN' (default '*.*'), and the
# finished file is renamed over the old one: the board reads the old file or
# the new one, never half of one, and nothing is written twice. The old file
# stays when descfind reports a failure, or a warning whose new file would
# lack what a list holds; the two warnings that change nothing written (a
# setup place passed over, an unknown code page) are shown and the new file
# goes in. The descfind is the one installed beside this program, whatever
# PATH a cron or systemd job has.
#
# First, the dizlist beside it writes the descriptions the files carry
# (FILE_ID.DIZ, DESC.SDI, DESCRIPT.ION) as DIZLIST.LST in the scratch
# directory, where descfind runs, so a configuration line "DIZLIST.LST 1 14"
# takes them and a configuration without it is as before. dizlist's warnings
# never keep the old file (they keep one archive's description out, no
# more). A dizlist that fails leaves no DIZLIST.LST: a configuration that
# names it then meets a list it cannot open, and the old file stays rather
# than a new one without the archives' descriptions; one that does not name
# it loses nothing. After the new file is in place, dizlist --report says on standard
# output which files it does not describe, and nothing on a night when it
# describes them all: the morning's mail or journal.
#
# The run reads like its steps, at the end: the arguments, the directory,
# the build in the scratch directory, the judgement of the lines each lister
# wrote, the install, the report.
#
# The build fills in the version; the exit status is 0 rebuilt, 1 the old
# file kept, 2 nothing tried (the arguments, the directory, no descfind),
# 255 a signal.
set -u

program=rebuild-files-bbs
version='@PROJECT_VERSION@'
product='@KV_PRODUCT_NAME@'
synopsis="Usage: rebuild-files-bbs [--] DIRECTORY [PATTERN]
Builds FILES.BBS of DIRECTORY anew with descfind, from the files that match
PATTERN (a name pattern, default '*.*'), and puts it in place in one rename,
for a nightly job. The descriptions the archives carry, written by dizlist
as DIZLIST.LST where descfind runs, are taken by a configuration line
'DIZLIST.LST 1 14'. The old FILES.BBS stays when descfind reports a failure
or a warning that leaves the new one short. Then the files the new one does
not describe are named on standard output (nothing when it describes all).
Runs the descfind and dizlist installed beside it (DESCFIND=PATH and
DIZLIST=PATH name others); run by root, it runs as the owner of DIRECTORY.
Exit status: 0 rebuilt, 1 the old file kept, 2 nothing done.
  -h, --help show this text
  --version  show the version"

# ---- lines on standard error ----------------------------------------------------

# A name as standard error shows it: each byte of a control (C0, DEL, C1 as
# UTF-8 or as a lone byte) and a backslash before three octal digits as a
# backslash and three octal digits, everything else (valid UTF-8 too) as it
# is; so the line is one line that never moves the cursor.
shown() {
  KV_SHOWN_NAME=$1 LC_ALL=C awk '
    function byte(i) { return code[substr(s, i, 1)] }
    function continues(i, low, high) { return byte(i) >= low && byte(i) <= high }
    function sequence(i,   lead, length_, low, high, k) {  # valid UTF-8 length, or 0
      lead = byte(i)
      if (lead < 128) return 1
      length_ = lead >= 194 && lead <= 223 ? 2 : lead >= 224 && lead <= 239 ? 3 : lead >= 240 && lead <= 244 ? 4 : 0
      if (length_ == 0 || i + length_ - 1 > n) return 0
      low = lead == 224 ? 160 : lead == 240 ? 144 : 128
      high = lead == 237 ? 159 : lead == 244 ? 143 : 191
      if (!continues(i + 1, low, high)) return 0
      for (k = 2; k < length_; k++) if (!continues(i + k, 128, 191)) return 0
      return length_
    }
    BEGIN {
      for (k = 1; k < 256; k++) code[sprintf("%c", k)] = k
      s = ENVIRON["KV_SHOWN_NAME"]; n = length(s); i = 1
      while (i <= n) {
        b = byte(i); piece = 1
        if (b < 32 || b == 127) control = 1
        else if ((piece = sequence(i)) == 0) { piece = 1; control = b <= 159 }
        else control = piece == 2 && b == 194 && byte(i + 1) <= 159
        if (b == 92 && substr(s, i + 1, 3) ~ /^[0-7][0-7][0-7]$/) control = 1
        for (k = 0; k < piece; k++) printf "%s", control ? sprintf("\\%03o", byte(i + k)) : substr(s, i + k, 1)
        i += piece
      }
    }'
}

# say OBJECT REASON: a failure, "rebuild-files-bbs: object: reason".
say() { printf '%s: %s: %s\n' "$program" "$1" "$2" >&2; }
# warn OBJECT REASON: the run went on, "rebuild-files-bbs: warning: object: reason".
warn() { printf '%s: warning: %s: %s\n' "$program" "$1" "$2" >&2; }
refuse() { say "$1" "$2"; exit 2; }
usage() { printf '%s: usage: rebuild-files-bbs [--] DIRECTORY [PATTERN] (--help tells more)\n' "$program" >&2; exit 2; }

# ---- the arguments -----------------------------------------------------------------

# Options are long, and come first; "--" ends them. Every other argument is
# DIRECTORY or PATTERN, one with a leading "-" too ("-", "-x").
read_arguments() {
  case ${1-} in
    -h | --help) [ $# -eq 1 ] || usage; printf '%s\n' "$synopsis"; exit 0 ;;
    --version) [ $# -eq 1 ] || usage; printf '%s (%s) %s\n' "$program" "$product" "$version"; exit 0 ;;
    --) shift ;;
    --?*) refuse "$(shown "$1")" "unknown option (a directory of that name goes after --)" ;;
  esac
  [ $# -ge 1 ] && [ $# -le 2 ] || usage
  dir=$1
  pattern=${2:-*.*}
  case $pattern in
    */* | *\\*) refuse "$(shown "$pattern")" "PATTERN is a name pattern, without a directory" ;;
    *[[:space:]]*) refuse "$(shown "$pattern")" "PATTERN is a name pattern, without blanks (DOS names hold none)" ;;
  esac
}

# This program's own path, links resolved, so that a link to it elsewhere
# still finds the descfind and dizlist of its own install.
find_programs() {
  self=$(readlink -f -- "$0" 2>/dev/null) || self=$0
  case $self in /*) ;; *) self=$(pwd)/$self ;; esac
  descfind=$(program_path descfind "${DESCFIND-}")
  case $descfind in */*) ;; *) return 0 ;; esac  # a name alone: found on PATH
  [ -x "$descfind" ] && [ ! -d "$descfind" ] ||
    refuse "$(shown "$descfind")" "no descfind to run there (it is installed beside rebuild-files-bbs; DESCFIND=PATH names another)"
}

# program_path NAME SETTING: the program NAME beside this one, or the one
# the setting names (a path, made absolute, as the run changes directory;
# or a name alone, left for PATH).
program_path() {
  if [ -z "$2" ]; then printf '%s\n' "${self%/*}/$1"; return; fi
  case $2 in
    /* | */*) ;;
    *) printf '%s\n' "$2"; return ;;
  esac
  case $2 in /*) printf '%s\n' "$2" ;; *) printf '%s\n' "$(pwd)/$2" ;; esac
}

# The dizlist to run, in $dizlist; none there is no refusal, since a
# configuration without DIZLIST.LST needs none: $dizlist_failure says why.
find_dizlist() {
  dizlist=$(program_path dizlist "${DIZLIST-}")
  dizlist_failure=
  case $dizlist in
    */*) [ -x "$dizlist" ] && [ ! -d "$dizlist" ] && return 0 ;;
    *) found=$(command -v -- "$dizlist" 2>/dev/null) && [ -n "$found" ] && { dizlist=$found; return 0; } ;;
  esac
  dizlist_failure="no dizlist to run at $(shown "$dizlist") (it is installed beside rebuild-files-bbs; DIZLIST=PATH names another)"
  dizlist=
}

# ---- the directory ---------------------------------------------------------------

# Run by root in a directory that another user owns, the whole run is that
# user's, so no link of theirs can make root write elsewhere; a directory of
# root's that others may write is refused.
run_as_owner() {
  [ "$(id -u)" -eq 0 ] || return 0
  read -r owner group perms <<EOF
$(stat -L -c '%u %g %A' -- "$place")
EOF
  if [ "$owner" -eq 0 ]; then
    others_write=no
    case $perms in ?????w*) [ "$group" -eq 0 ] || others_write=yes ;; esac
    case $perms in ????????w*) others_write=yes ;; esac
    [ "$others_write" = no ] ||
      refuse "$shown_dir" "run by root, but others may write this directory: run it as the board's user"
    return 0
  fi
  command -v setpriv >/dev/null ||
    refuse "$shown_dir" "run by root, it runs as the directory's owner (uid $owner), and setpriv is not installed: run it as that user"
  entry=$(getent passwd "$owner" 2>/dev/null) || entry=
  if [ -n "$entry" ]; then
    name=${entry%%:*}
    home=$(printf '%s\n' "$entry" | cut -d: -f6)
    gid=$(printf '%s\n' "$entry" | cut -d: -f4)
    exec setpriv --reuid="$owner" --regid="$gid" --init-groups -- \
      env -u XDG_CONFIG_HOME HOME="$home" USER="$name" LOGNAME="$name" "$self" -- "$dir" "$pattern"
  fi
  exec setpriv --reuid="$owner" --regid="$group" --clear-groups -- env -u XDG_CONFIG_HOME "$self" -- "$dir" "$pattern"
}

# Into DIRECTORY, by a path that neither cd nor stat takes for an option,
# "-" or a CDPATH entry; then the scratch directory inside it.
enter_directory() {
  case $dir in /*) place=$dir ;; *) place=./$dir ;; esac
  shown_dir=$(shown "$dir")
  [ -d "$place" ] || refuse "$shown_dir" "no such directory"
  run_as_owner
  cd -- "$place" 2>/dev/null ||
    refuse "$shown_dir" "the directory cannot be entered by $(id -un 2>/dev/null || id -u) (permission denied)"
  shown_dir=$(shown "$(pwd)")
  scratch=$(mktemp -d .rebuild-files-bbs.XXXXXX 2>/dev/null) ||
    { say "$shown_dir" "kept the old FILES.BBS: no scratch directory can be made here (no write permission, or the disk is full)"; exit 1; }
  new=$scratch/FILES.BBS
}

# The FILES.BBS that descfind would append to: the name as written, else
# the same name in another letter case (names are found regardless of case).
find_old_file() {
  old=FILES.BBS
  [ ! -e "$old" ] && [ ! -L "$old" ] || return 0
  for name in [Ff][Ii][Ll][Ee][Ss].[Bb][Bb][Ss]; do
    if [ -e "$name" ] || [ -L "$name" ]; then old=$name; return 0; fi
  done
}

# ---- the build -----------------------------------------------------------------------

# dizlist on the directory and pattern: the descriptions the files carry,
# as DIZLIST.LST in the scratch directory, for descfind. It runs in the
# directory, on '.', as any path with a blank or over 79 characters is one
# it does not take; its lines name the files './NAME'. A dizlist that fails
# leaves no list, never half of one.
build_with_dizlist() {
  list=$scratch/DIZLIST.LST
  : >"$scratch/dizlist.errors"
  if [ -z "$dizlist" ]; then
    : >"$scratch/dizlist.shown"
    return
  fi
  dizlist_status=0
  "$dizlist" . "$pattern" </dev/null >"$list" 2>"$scratch/dizlist.errors" || dizlist_status=$?
  if [ "$dizlist_status" -ne 0 ]; then
    rm -f -- "$list"
    dizlist_failure="dizlist ended with $dizlist_status (above)"
  fi
  judge_dizlist_lines
}

# dizlist's lines to show: all of them when it failed. Else every warning
# but those the morning's report states of the same files, when they stay
# undescribed: a file that is no archive, or of 0 bytes (the text files and
# programs of any download directory, every night), and the names past the
# 4000th. A damaged, encrypted or cut archive, arj missing, a DESCRIPT.ION
# not read: shown.
judge_dizlist_lines() {
  : >"$scratch/dizlist.shown"
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -z "$dizlist_failure" ]; then
      case $line in
        'dizlist: warning: '*': not an archive: no description' | \
        'dizlist: warning: '*': empty file (0 bytes): no archive, no description' | \
        'dizlist: warning: '*': more than 4000 names match; from '*' on they are not taken, as descfind takes none of them')
          continue ;;
      esac
    fi
    printf '%s\n' "$line" >>"$scratch/dizlist.shown"
  done <"$scratch/dizlist.errors"
}

# descfind in the scratch directory, over '../PATTERN': its new FILES.BBS,
# its console text (out) and its lines on standard error (errors).
build_with_descfind() {
  descfind_status=0
  (cd "$scratch" && exec "$descfind" "../$pattern" </dev/null >descfind.out 2>descfind.errors) || descfind_status=$?
  judge_lines descfind "$scratch/descfind.errors" "$descfind_status"
  # No file matches: descfind writes no FILES.BBS, says "No files to find"
  # and names the search (DOS error 18, no more files). The new list is empty.
  if [ "$verdict" = kept ] && [ "$descfind_status" -eq 0 ] && [ ! -e "$new" ] &&
     grep -q '^No files to find' "$scratch/descfind.out" &&
     [ "$(wc -l <"$scratch/descfind.faults")" -eq 1 ] && grep -q ' (error 18)$' "$scratch/descfind.faults"; then
    : >"$new"
    verdict=empty
  elif [ "$verdict" != kept ] && [ ! -f "$new" ]; then
    verdict=kept
    reason="descfind wrote no new one"
  fi
  # The configuration names the list that dizlist failed to write.
  if [ "$verdict" = kept ] && [ -n "$dizlist_failure" ] &&
     grep -qi '^descfind: DIZLIST\.LST: ' "$scratch/descfind.faults"; then
    reason="DIZLIST.LST, which the configuration names, is missing: $dizlist_failure"
  fi
}

# judge_lines LISTER ERRORS STATUS: the new file goes in (verdict "new") when
# the lister ended with 0 and every line it wrote is one that changes
# nothing written: a setup place passed over, an unknown code page (those
# are kept in LISTER.passed, to be shown). Every other line, known or not,
# keeps the old file (verdict "kept", the lines in LISTER.faults): a list
# not read, a list read as one line, a cut path.
judge_lines() {
  : >"$scratch/$1.passed"
  : >"$scratch/$1.faults"
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      *'; looking in the next place' | *'unknown code page'*) printf '%s\n' "$line" >>"$scratch/$1.passed" ;;
      *) printf '%s\n' "$line" >>"$scratch/$1.faults" ;;
    esac
  done <"$2"
  verdict=new
  if [ "$3" -ne 0 ]; then
    verdict=kept reason="$1 ended with $3"
  elif grep -q ' (error [0-9]*)$' "$scratch/$1.faults"; then
    verdict=kept reason="$1 reported a failure (above)"
  elif [ -s "$scratch/$1.faults" ]; then
    verdict=kept reason="$1 warned (above) of what the new one would lack"
  fi
}

# ---- the install ---------------------------------------------------------------------

# keep_owner FROM TO: the owner, group and mode of FROM on TO, as far as this
# user may set them (root: all; another user: the group when a member).
keep_owner() {
  read -r uid gid mode <<EOF
$(stat -c '%u %g %a' -- "$1")
EOF
  chown "$uid:$gid" "$2" 2>/dev/null || chgrp "$gid" "$2" 2>/dev/null || :
  chmod "$mode" "$2" 2>/dev/null || :
}

# The new file in the old one's place, in one rename: into this directory,
# or, where FILES.BBS is a link, over the file it points to (so it stays a
# link, to the rebuilt file).
install_new_file() {
  target=$old
  if [ -L "$old" ]; then
    target=$(readlink -f -- "$old" 2>/dev/null) || { kept "FILES.BBS is a link to a directory that does not exist"; return; }
  fi
  if [ -e "$target" ] && [ ! -f "$target" ]; then
    kept "$(shown "$target") is not a regular file"
    return
  fi
  from=$new
  if [ "$target" != "$old" ]; then
    # A link: the new text beside the file it points to, for the rename.
    from=$(mktemp "${target%/*}/.${target##*/}.XXXXXX" 2>/dev/null) && cat "$new" >"$from" ||
      { from=; kept "nothing can be written beside the file it links to, $(shown "$target")"; return; }
  fi
  [ ! -e "$target" ] || keep_owner "$target" "$from"
  mv -f -- "$from" "$target" 2>/dev/null || { kept "the new one cannot be put in its place"; return; }
  from=
}

# kept REASON: the old FILES.BBS stays (or none is written, where there was
# none), the listers' lines shown first, as they wrote them (dizlist's
# without those the report would state).
kept() {
  cat "$scratch/dizlist.shown" "$scratch/descfind.errors" >&2 2>/dev/null
  if [ -e "$old" ] || [ -L "$old" ]; then
    say "$shown_dir" "kept the old $(shown "$old"): $1"
  else
    say "$shown_dir" "no FILES.BBS written: $1"
  fi
  exit 1
}

# What the run did, on standard error: nothing when it rebuilt the list
# cleanly.
report() {
  case $verdict in
    kept) kept "$reason" ;;
    empty) warn "$shown_dir" "no file here matches $(shown "$pattern"), so FILES.BBS now lists none" ;;
  esac
  if [ -n "$dizlist_failure" ]; then
    cat "$scratch/dizlist.shown" >&2
    warn "$shown_dir" "rebuilt $(shown "$old") without DIZLIST.LST: $dizlist_failure"
  elif [ -s "$scratch/dizlist.shown" ]; then
    cat "$scratch/dizlist.shown" >&2
    warn "$shown_dir" "rebuilt $(shown "$old"); dizlist's warnings above change nothing but DIZLIST.LST"
  fi
  if [ -s "$scratch/descfind.passed" ]; then
    cat "$scratch/descfind.passed" >&2
    warn "$shown_dir" "rebuilt $(shown "$old"); descfind's warnings above change nothing in it"
  fi
}

# ---- the report -------------------------------------------------------------------------

# Which files the new FILES.BBS does not describe, by dizlist --report, on
# standard output (cron mails it, the journal keeps it) when there is any:
# the report's first block, its five lines, alone means all is described.
# As Linux text, CR dropped (the journal takes a line with a CR for binary
# data), under a title that names the directory by its whole path.
report_undescribed() {
  [ -n "$dizlist" ] || return 0
  report_status=0
  "$dizlist" --report . "$pattern" </dev/null >"$scratch/report" 2>"$scratch/report.errors" || report_status=$?
  if [ "$report_status" -ne 0 ]; then
    cat "$scratch/report.errors" >&2
    warn "$shown_dir" "no report of the files FILES.BBS does not describe: dizlist --report ended with $report_status (above)"
    return 0
  fi
  cat "$scratch/report.errors" >&2
  [ "$(wc -l <"$scratch/report")" -gt 5 ] || return 0
  KV_DIRECTORY=$shown_dir LC_ALL=C awk '
    { sub(/\r$/, "") }
    NR == 1 && index($0, "Files of . ") == 1 { $0 = "Files of " ENVIRON["KV_DIRECTORY"] substr($0, 11) }
    { print }' "$scratch/report"
}

cleanup() {
  [ -z "${from-}" ] || [ "$from" = "${new-}" ] || rm -f -- "$from"
  [ -z "${scratch-}" ] || rm -rf -- "$scratch"
}

# ---- the run ---------------------------------------------------------------------

trap cleanup EXIT
trap 'exit 255' HUP INT TERM
read_arguments "$@"
find_programs
find_dizlist
enter_directory
find_old_file
build_with_dizlist
build_with_descfind
[ "$verdict" = kept ] || install_new_file
report
report_undescribed
exit 0
