// Running ATCLOCK end to end, mostly under a faked clock (faketime.h) with
// the recording command interpreter (command_recorder.h).
#pragma once

#include <string>
#include <vector>

#include "command_recorder.h"
#include "faketime.h"
#include "program_run.h"
#include "scratch_dir.h"

// The text every run writes first.
inline const std::string StartText = "\r\nAnother Kelvane utility\r\n";

// Runs ATCLOCK with its standard input read from a file holding `keys`, so
// every key is there before the first cycle.
inline Ending RunWithKeys(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& keys,
                          Launch options) {
    dir.Write("keys", keys);
    std::vector<std::string> shellArgs = {"-c", "k=$1; shift; exec \"$@\" < \"$k\"", "sh",
                                          dir.At("keys"), ATCLOCK_BIN};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    options.argv0 = "sh";
    return RunProgram("/bin/sh", shellArgs, options);
}
