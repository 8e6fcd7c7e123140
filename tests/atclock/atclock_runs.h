// Running ATCLOCK end to end, mostly under a faked clock (faketime.h) with
// the recording command interpreter (command_recorder.h).
#pragma once

#include <sys/stat.h>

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

// A copy of a program file (or a script) at name in the scratch directory,
// executable; its path. ATCLOCK looks for kvcommand beside its own file.
inline std::string CopyOfProgram(const ScratchDir& dir, const std::string& program, const std::string& name) {
    dir.Write(name, FileBytes(program));
    chmod(dir.At(name).c_str(), 0755);
    return dir.At(name);
}
