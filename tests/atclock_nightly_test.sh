#!/usr/bin/env bash
# The nightly loop by atclock (atclock-nightly) as an install has it, with a
# stand-in atclock in the install's bin/ that ends as a plan says, and a
# stand-in sleep that only notes how long it was asked to wait: the loop runs
# while atclock ends with 0 and waits an hour and a minute after each run; a
# start that fails, Ctrl-C (SIGINT to the loop's process group, as the
# terminal sends it), a kill and a hang-up end atclock and the loop at once;
# a second loop in the same directory refuses; the README's nohup line, run
# from a terminal, writes no "nohup: ignoring input".
#   atclock_nightly_test.sh SOURCE_DIR BINARY_DIR
set -euo pipefail
src=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "atclock_nightly_test: $*" >&2; exit 1; }

prefix=$scratch/prefix
# The prefix alone: a DESTDIR the caller exported (check-install.sh does) is not this install's.
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
loop=$prefix/share/kelvane-utils/nightly/atclock-nightly
[ -x "$loop" ] || fail "the install put no atclock-nightly in share/kelvane-utils/nightly"
grep -qF "atclock=$prefix/bin/atclock" "$loop" || fail "the installed loop does not name the install's atclock"

# The stand-in atclock: notes its pid and arguments, then ends with the next
# code of the plan, or waits ("wait") until it is ended.
cat >"$prefix/bin/atclock" <<'EOF'
#!/bin/sh
printf '%s %s\n' "$$" "$*" >>"$CALLS"
code=$(sed -n "$(wc -l <"$CALLS")p" "$PLAN")
[ "$code" != wait ] || exec /bin/sleep 300
exit "$code"
EOF
mkdir "$scratch/stubs"
cat >"$scratch/stubs/sleep" <<'EOF'
#!/bin/sh
printf '%s\n' "$*" >>"$SLEEPS"
EOF
chmod +x "$prefix/bin/atclock" "$scratch/stubs/sleep"
board=$scratch/kelvane
mkdir "$board"
export CALLS=$scratch/calls PLAN=$scratch/plan SLEEPS=$scratch/sleeps
command='./nightly.sh >>nightly.log 2>&1'
plan() { : >"$CALLS"; : >"$SLEEPS"; printf '%s\n' "$@" >"$PLAN"; }
# The loop in the board's directory, as a session runs it: a PATH without
# the install's bin/, and the stand-in sleep first.
run_loop() {
  (cd "$board" && PATH=$scratch/stubs:/usr/bin:/bin exec sh "$loop" 03:00 "$command")
}
alive() { kill -0 "$1" 2>/dev/null; }
wait_until() {  # SECONDS TEST...: waits until TEST succeeds, at most SECONDS
  local tries=$(( $1 * 10 ))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    /bin/sleep 0.1
  done
}
called() { [ -s "$CALLS" ]; }

# Three nights, then a start that fails: the loop ends with its code.
plan 0 0 3
status=0
run_loop 2>"$scratch/err" || status=$?
[ "$status" -eq 3 ] || { cat "$scratch/err"; fail "the loop ended with $status, not atclock's 3"; }
[ "$(cut -d' ' -f2- "$CALLS")" = "$(printf '03:00 %s\n' "$command" "$command" "$command")" ] ||
  { cat "$CALLS"; fail "atclock was not started three times with the time and the command"; }
[ "$(cat "$SLEEPS")" = $'3660\n3660' ] || { cat "$SLEEPS"; fail "the loop did not wait 3660 seconds after each run"; }
[ "$(cat "$scratch/err")" = "atclock-nightly: atclock ended with 3; the loop ends" ] || { cat "$scratch/err"; fail "not one line for the end"; }

# An interpreter that cannot be started: atclock fails at once, so does the
# loop, with one line instead of one a minute.
plan 2
status=0
run_loop 2>"$scratch/err" || status=$?
[ "$status" -eq 2 ] && [ "$(wc -l <"$CALLS")" -eq 1 ] && [ ! -s "$SLEEPS" ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] ||
  { cat "$scratch/err"; fail "a start that fails: exit code $status, $(wc -l <"$CALLS") starts"; }

# A loop that waits; a second one refuses; a signal ends both atclock and the
# loop, and the lock is free again. Ctrl-C is SIGINT to the loop's process
# group, as the terminal sends it to the foreground.
for signal in INT TERM HUP; do
  plan wait 9
  # A process group of its own, led by the loop's shell.
  (cd "$board" && PATH=$scratch/stubs:/usr/bin:/bin exec setsid sh "$loop" 03:00 "$command") 2>"$scratch/err" &
  first=$!
  wait_until 20 called || fail "SIG$signal: the loop did not start atclock"
  [ "$(ps -o pgid= -p "$first" | tr -d ' ')" = "$first" ] || fail "the loop does not lead a process group of its own"
  status=0
  run_loop 2>"$scratch/err2" || status=$?
  [ "$status" -eq 1 ] && grep -q '^atclock-nightly: .*/atclock-nightly.lock: another loop holds it; this one does not start$' "$scratch/err2" ||
    { cat "$scratch/err2"; fail "a second loop did not refuse (exit code $status)"; }
  [ "$(wc -l <"$CALLS")" -eq 1 ] || fail "the second loop started atclock"
  atclock_pid=$(cut -d' ' -f1 "$CALLS")
  [ "$(cat "$board/atclock-nightly.lock")" = "$first" ] || fail "the lock file does not hold the loop's process ID"
  if [ "$signal" = INT ]; then kill -INT -- "-$first"; else kill "-$signal" "$first"; fi
  status=0
  wait "$first" || status=$?
  [ "$status" -eq 255 ] || { cat "$scratch/err"; fail "SIG$signal: the loop ended with $status, not 255"; }
  ! alive "$atclock_pid" || fail "SIG$signal: atclock goes on after the loop ended"
  grep -q '^atclock-nightly: stopped by a signal' "$scratch/err" || { cat "$scratch/err"; fail "SIG$signal: no line for the stop"; }
  [ ! -s "$SLEEPS" ] || fail "SIG$signal: the loop went on to its wait"
  # The lock is free: the next loop starts (and ends at its plan's 9).
  plan 9
  status=0
  run_loop 2>/dev/null || status=$?
  [ "$status" -eq 9 ] || fail "SIG$signal: after the stop the next loop could not start (exit code $status)"
done

# The README's nohup line, typed into an interactive shell on a terminal
# (script's pseudo-terminal): no "nohup: ignoring input" in atclock.err, only
# the loop's own line.
nohup_line=$(awk '/^## Every night/ { on = 1; next } /^## / { on = 0 } on && /nohup sh .*atclock-nightly/' "$src/README.md" |
  sed 's/^ *//' | head -n 1)
[ -n "$nohup_line" ] || fail "README.md's Every night shows no nohup line for atclock-nightly"
grep -q '</dev/null' <<<"$nohup_line" || fail "the README's nohup line gives nohup no </dev/null"
if command -v script >/dev/null; then
  nohup_line=${nohup_line//\/usr\/share\/kelvane-utils/$prefix/share/kelvane-utils}
  nohup_line=${nohup_line//\/srv\/kelvane/$board}
  plan 4
  rm -f "$board/atclock.err"
  PATH=$scratch/stubs:/usr/bin:/bin SHELL=/bin/bash \
    script -qec "bash --norc --noprofile -ic $(printf %q "$nohup_line"$'\n'wait)" /dev/null </dev/null >/dev/null 2>&1 || true
  wait_until 20 grep -qs 'ended with 4' "$board/atclock.err" || { cat "$board/atclock.err" 2>/dev/null; fail "the README's nohup line did not run the loop"; }
  [ "$(cat "$board/atclock.err")" = "atclock-nightly: atclock ended with 4; the loop ends" ] ||
    { cat "$board/atclock.err"; fail "the README's nohup line wrote more than the loop's line to atclock.err"; }
else
  echo "script is not installed here: the README's nohup line is not run on a terminal"
fi
echo "atclock-nightly: runs while atclock ends with 0, waits 3660 s after each run; a failed start, SIGINT, SIGTERM and SIGHUP end it; a second loop refuses; nohup quiet"
