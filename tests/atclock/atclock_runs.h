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
// every key is there before the first cycle. The host shell that opens the
// file hands a faked clock's LD_PRELOAD on to ATCLOCK alone: under an
// emulator it names the target's library, which the shell's own loader
// would complain of on standard error.
inline Ending RunWithKeys(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& keys,
                          Launch options) {
    dir.Write("keys", keys);
    const std::string preloadName = "LD_PRELOAD=";
    std::string preload;
    std::vector<std::string> env;
    for (const std::string& entry : options.env) {
        if (entry.rfind(preloadName, 0) == 0) preload = entry.substr(preloadName.size());
        else env.push_back(entry);
    }
    options.env = env;
    std::vector<std::string> shellArgs = {
        "-c",
        "k=$1; p=$2; shift 2; if [ -n \"$p\" ]; then LD_PRELOAD=$p; export LD_PRELOAD; fi; exec \"$@\" < \"$k\"",
        "sh", dir.At("keys"), preload, ATCLOCK_BIN};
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
