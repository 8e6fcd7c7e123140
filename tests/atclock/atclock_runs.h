// Running ATCLOCK end to end under a faked clock: libfaketime is preloaded
// into the program itself, so the clock stands at a given time of day or
// starts there and runs faster.
// COMSPEC points at a recording script that writes its arguments, one a
// line, to a file, so a test sees exactly what the command interpreter got.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"

// The text every run writes first.
inline const std::string StartText = "\r\nAnother Kelvane utility\r\n";

// A script that records its arguments in <dir>/args and exits with code 7,
// which ATCLOCK must not pass on.
inline std::string WriteRecorder(const ScratchDir& dir) {
    dir.Write("record.sh",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir.At("args") + "\"\n"
              "exit 7\n");
    chmod(dir.At("record.sh").c_str(), 0755);
    return dir.At("record.sh");
}

// libfaketime is preloaded ahead of the sanitizer runtime of a sanitized
// build, which that runtime accepts only when told so.
inline std::string SanitizerOptions() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":verify_asan_link_order=0";
}

// Environment for a run whose clock stands still at a time of day ("03:00:00"
// on 2026-01-01), so every clock text of the run is known exactly.
inline std::vector<std::string> FrozenClock(const std::string& time) {
    return {"TZ=UTC", std::string("LD_PRELOAD=") + FAKETIME_LIB, "FAKETIME=2026-01-01 " + time,
            SanitizerOptions()};
}

// Environment for a run whose clock starts at `start` ("2026-01-01 23:59:50")
// and runs at `rate` times the real speed; the delay shrinks by the same rate.
inline std::vector<std::string> RunningClock(const std::string& start, int rate) {
    return {"TZ=UTC", std::string("LD_PRELOAD=") + FAKETIME_LIB,
            "FAKETIME=@" + start + " x" + std::to_string(rate), SanitizerOptions()};
}

// Runs ATCLOCK with its standard input read from a file holding `keys`, so
// every key is there before the first cycle.
inline RunResult RunWithKeys(const ScratchDir& dir, const std::vector<std::string>& args,
                             const std::string& keys, RunOptions options) {
    dir.Write("keys", keys);
    std::vector<std::string> shellArgs = {"-c", "k=$1; shift; exec \"$@\" < \"$k\"", "sh",
                                          dir.At("keys"), ATCLOCK_BIN};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    options.argv0 = "sh";
    return RunProgram("/bin/sh", shellArgs, options);
}
