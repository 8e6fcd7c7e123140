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

// env: NAME=value strings set for the program. The terminal is the
// program's controlling terminal, so Ctrl-C typed on it is a break. When
// keys or signal are given, the run waits for "ready" on the terminal, then
// types keys in one write and sends the signal.
TerminalRun RunProbeOnTerminal(const std::vector<std::string>& env, const std::string& keys, int signal = 0);
