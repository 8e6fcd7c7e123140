#include "faketime.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "program_run.h"

std::string FaketimeLibrary() { return FAKETIME_LIB; }

// The library is preloaded ahead of a sanitized build's runtime, which that
// runtime accepts only when told so.
std::vector<std::string> FrozenClock(const std::string& time) {
    return {"TZ=UTC", "LD_PRELOAD=" + FaketimeLibrary(), "FAKETIME=2026-01-01 " + time, AsanOptionsForPreload()};
}

std::vector<std::string> RunningClock(const std::string& start, int rate) {
    return {"TZ=UTC", "LD_PRELOAD=" + FaketimeLibrary(), "FAKETIME=@" + start + " x" + std::to_string(rate),
            AsanOptionsForPreload()};
}

// The file holds seconds since the epoch (FAKETIME_FMT), so an hour that a
// zone shows twice is named without doubt.
std::vector<std::string> ClockFromFile(const std::string& file, const std::string& zone, bool realBootClock) {
    std::vector<std::string> env = {"TZ=" + zone, "LD_PRELOAD=" + FaketimeLibrary(), "FAKETIME_TIMESTAMP_FILE=" + file,
                                    "FAKETIME_NO_CACHE=1", "FAKETIME_FMT=%s", AsanOptionsForPreload()};
    if (realBootClock) env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    return env;
}

void SetClockFile(const std::string& file, const std::string& utc) {
    tm fields{};
    if (strptime(utc.c_str(), "%Y-%m-%d %H:%M:%S", &fields) == nullptr) throw std::invalid_argument(utc);
    const std::string next = file + ".next";
    std::ofstream(next) << static_cast<long long>(timegm(&fields)) << "\n";
    if (std::rename(next.c_str(), file.c_str()) != 0) throw std::runtime_error("rename " + next);
}

void RemoveFaketimeLeftovers(pid_t pid) {
    std::string id = std::to_string(static_cast<long>(pid));
    unlink(("/dev/shm/faketime_shm_" + id).c_str());
    unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
}
