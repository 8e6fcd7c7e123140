// Runs under a user-mode emulator (make cross runs the arm64 and armhf
// tests under qemu-user and names it in KV_EMULATOR). Two things of the host
// cannot be seen through it, and the few tests that look at them are left
// out there, each saying why; everywhere else they run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// The emulator's name, or null on the target's own CPU.
inline const char* Emulator() {
    const char* name = std::getenv("KV_EMULATOR");
    return name != nullptr && *name != 0 ? name : nullptr;
}

// The emulator keeps SIGRTMAX for itself.
inline constexpr const char* RtmaxNotDelivered = "SIGRTMAX is not delivered to the program";

// A target program's LD_PRELOAD (the target's libfaketime) reaches a host
// program it starts, such as /bin/sh for a script, whose loader then writes
// a complaint to standard error: into the output the test compares, on a
// pipe or on the terminal.
inline constexpr const char* PreloadReachesHostShell =
    "the target's LD_PRELOAD reaches the host's /bin/sh, whose loader complains on stderr";

// Skips the running test under an emulator, saying why.
#define KV_LEAVE_OUT_UNDER_EMULATION(why)                                          \
    do {                                                                           \
        if (Emulator() != nullptr)                                                 \
            GTEST_SKIP() << "left out under " << Emulator() << ": " << (why);      \
    } while (0)
