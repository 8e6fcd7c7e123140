#!/usr/bin/env python3
"""The processor time of a waiting ATCLOCK, three at once for SECONDS each:
in the foreground of a terminal (the clock drawn), as a background job of an
interactive shell on a terminal (no clock drawn), and redirected (standard
input /dev/null, standard output /dev/null, as under nohup). Each waits for
a time the clock never shows. Then the background job gets SIGTERM from its
shell, and the time to its end is measured.

    wait_cpu.py ATCLOCK KVCOMMAND SECONDS

One line per wait: "MODE CPU_SECONDS WALL_SECONDS CLOCK_TEXTS", and
"ended MODE MILLISECONDS EXIT_CODE" for the end signal.
"""
import os
import pty
import re
import select
import signal
import subprocess
import sys
import time

atclock, kvcommand, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
ticks = os.sysconf("SC_CLK_TCK")
env = dict(os.environ, COMSPEC=kvcommand, TERM="dumb", PS1="$ ", HISTFILE="/dev/null")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime


def on_terminal(argv):
    pid, master = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, env)
    return pid, master


# the foreground of a terminal: ATCLOCK is the session leader of its own
fg_pid, fg_master = on_terminal([atclock, "25:00", "true"])
# a background job of an interactive shell with job control
sh_pid, sh_master = on_terminal(["/bin/bash", "--norc", "--noprofile", "-i"])
os.write(sh_master, f"'{atclock}' 25:00 true & echo PID=$!\n".encode())
# redirected, no terminal at all
redirected = subprocess.Popen([atclock, "25:00", "true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=env, start_new_session=True)

output = {fg_master: b"", sh_master: b""}


def pump(wait):
    ready, _, _ = select.select(list(output), [], [], wait)
    for fd in ready:
        try:
            output[fd] += os.read(fd, 65536)
        except OSError:
            del output[fd]


bg_pid = None
while bg_pid is None:
    pump(0.1)
    found = re.search(rb"PID=(\d+)", output[sh_master])
    if found:
        bg_pid = int(found.group(1))

start = time.monotonic()
while time.monotonic() - start < seconds:
    pump(0.5)
wall = time.monotonic() - start
clock = re.compile(rb"\r\d\d:\d\d:\d\d")
print("foreground", cpu_seconds(fg_pid), wall, len(clock.findall(output[fg_master])))
print("background", cpu_seconds(bg_pid), wall, len(clock.findall(output[sh_master])))
print("redirected", cpu_seconds(redirected.pid), wall, 0)

sent = time.monotonic()
os.write(sh_master, b"kill -TERM %1; wait %1; echo RC=$?\n")
while not re.search(rb"RC=\d+", output[sh_master]) and time.monotonic() - sent < 30:
    pump(0.05)
found = re.search(rb"RC=(\d+)", output[sh_master])
print("ended background", round((time.monotonic() - sent) * 1000), found.group(1).decode() if found else "none")

try:
    os.kill(bg_pid, signal.SIGKILL)  # a job that did not end must not outlive the measurement
except ProcessLookupError:
    pass
os.write(fg_master, b"\x1b")
os.write(sh_master, b"exit\n")
redirected.send_signal(signal.SIGTERM)
redirected.wait()
for pid in (fg_pid, sh_pid):
    deadline = time.monotonic() + 5
    while os.waitpid(pid, os.WNOHANG)[0] == 0 and time.monotonic() < deadline:
        pump(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass
