#!/usr/bin/env python3
"""Times two command lines in alternating pairs, for bench/run.sh.

    pairs.py RUNS OURS PEER [BEFORE]

Each command line is a program and its arguments, quoted as the shell
quotes them, and may end in ">FILE" (written as the shell writes it: the
file emptied in the timed part). Both run RUNS times, alternating, started
straight from here (no shell between), standard input and output on
/dev/null unless redirected; FILES.BBS in the current directory is removed
before each run, outside the timed part. Prints OURS's and PEER's median
wall times in seconds and the median of the RUNS ratios OURS / PEER.

BEFORE, when given, is a third command line (the same work by an earlier
build) that runs in the same rounds: each round runs OURS, PEER, BEFORE and
PEER again, so each program follows a run of the peer and is timed against
the peer's run after it. Its median and the median of its RUNS ratios
BEFORE / PEER follow on the same line, so a change is judged on figures
from one run of the machine.
"""
import os
import shlex
import statistics
import sys
import time


def parse(line):
    words = shlex.split(line)
    target = None
    if words and words[-1].startswith(">"):
        target = words.pop()[1:]
    return words, target


def run_once(words, target, null):
    try:
        os.unlink("FILES.BBS")
    except FileNotFoundError:
        pass
    started = time.perf_counter()
    out = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644) if target else null
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, out, 1)]
    pid = os.posix_spawnp(words[0], words, os.environ, file_actions=actions)
    os.waitpid(pid, 0)
    ended = time.perf_counter()
    if target:
        os.close(out)
    return ended - started


def main():
    runs = int(sys.argv[1])
    ours, peer = parse(sys.argv[2]), parse(sys.argv[3])
    before = parse(sys.argv[4]) if len(sys.argv) > 4 else None
    null = os.open("/dev/null", os.O_RDWR)
    a, b, c, d = [], [], [], []
    for _ in range(runs):
        a.append(run_once(*ours, null))
        b.append(run_once(*peer, null))
        if before:
            c.append(run_once(*before, null))
            d.append(run_once(*peer, null))
    try:
        os.unlink("FILES.BBS")
    except FileNotFoundError:
        pass
    figures = [statistics.median(a), statistics.median(b), statistics.median([x / y for x, y in zip(a, b)])]
    if before:
        figures += [statistics.median(c), statistics.median([x / y for x, y in zip(c, d)])]
    print(*figures)


main()
