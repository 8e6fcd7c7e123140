/*
 * Builds a shell script piece by piece, writes it into the scratch directory and makes it
 * executable before returning its path.
 */
#include "command_recorder.h"

#include <sys/stat.h>

std::string WriteRecorder(const ScratchDir& dir, int sleepSeconds) {
    std::string script = "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir.At("args") + "\"\n";
    // At 0 neither the message nor the sleep is written.
    if (sleepSeconds > 0) {
        // A faked clock must not stretch the wait.
        script += "echo COMMAND STARTED\nLD_PRELOAD= sleep " + std::to_string(sleepSeconds) + "\n";
    }
    script += "exit 7\n";
    dir.Write("record.sh", script);
    chmod(dir.At("record.sh").c_str(), 0755);
    return dir.At("record.sh");
}
