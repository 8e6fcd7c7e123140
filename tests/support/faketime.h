// libfaketime for the runs that fake the clock: where it is (found once at
// configure time), the environment that preloads it into a program, and the
// leftovers it keeps.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What LD_PRELOAD takes for it (on a 32-bit target the time64 bridge, then
// the library); empty when it is not installed.
std::string FaketimeLibrary();

// Environment for a run whose clock stands still at a time of day
// ("03:00:00" on 2026-01-01), so every clock text of the run is known exactly.
std::vector<std::string> FrozenClock(const std::string& time);

// Environment for a run whose clock starts at `start` ("2026-01-01 23:59:50")
// and runs at `rate` times the real speed; a delay shrinks by the same rate.
std::vector<std::string> RunningClock(const std::string& start, int rate);

// Environment for a run whose clock is read from a file that the test
// rewrites while the program runs (SetClockFile), every time the program
// reads the clock: the time of day in `zone` (a TZ value), standing still
// at the instant the file names. With realBootClock the boot-time clock
// runs as the host's, so a rewrite is a clock stepped ahead of the time
// that passed (NTP); without it, the boot-time clock steps with the faked
// time, as after a suspend.
std::vector<std::string> ClockFromFile(const std::string& file, const std::string& zone, bool realBootClock);

// Puts an instant, "YYYY-MM-DD HH:MM:SS" in UTC, into the clock file in one
// step (a rename), so the program never reads half of it.
void SetClockFile(const std::string& file, const std::string& utc);

// libfaketime keeps its shared clock in a shared-memory object and a
// semaphore named after the process that loaded it first, and removes them
// only at a normal C library exit; the programs end with _exit or a signal.
// The runner removes them once the process is reaped, so repeated test runs
// do not pile them up in /dev/shm.
void RemoveFaketimeLeftovers(pid_t pid);
