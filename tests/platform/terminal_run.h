// Runs the probe program on a raw pseudo-terminal (standard input, output
// and error), so the bytes come back exactly as the program wrote them.
#pragma once

#include <string>
#include <vector>

struct TerminalRun {
    int exitCode;
    std::string shown;        // the bytes that reached the terminal
    bool restored;            // the terminal had echo and canonical mode back at the end
};

// env: NAME=value strings set for the program. When keys is not empty, the
// run waits for "ready" on the terminal and then types keys in one write.
TerminalRun RunProbeOnTerminal(const std::vector<std::string>& env, const std::string& keys);
