#include "faketime.h"

#include <unistd.h>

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

void RemoveFaketimeLeftovers(pid_t pid) {
    std::string id = std::to_string(static_cast<long>(pid));
    unlink(("/dev/shm/faketime_shm_" + id).c_str());
    unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
}
