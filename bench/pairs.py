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
build) that runs in the same rounds, after PEER: its median and the median
of its RUNS ratios BEFORE / PEER follow on the same line, so a change is
judged on figures from one run of the machine.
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
    lines = [parse(line) for line in sys.argv[2:]]
    null = os.open("/dev/null", os.O_RDWR)
    times = [[] for _ in lines]
    for _ in range(runs):
        for line, taken in zip(lines, times):
            taken.append(run_once(*line, null))
    try:
        os.unlink("FILES.BBS")
    except FileNotFoundError:
        pass
    peer = times[1]
    figures = [statistics.median(times[0]), statistics.median(peer),
               statistics.median([x / y for x, y in zip(times[0], peer)])]
    for taken in times[2:]:
        figures += [statistics.median(taken), statistics.median([x / y for x, y in zip(taken, peer)])]
    print(*figures)


main()
