// Runs a built program for the reliability tests: on pipes (standard input
// the null device) or as the session leader of a fresh pseudo-terminal, with
// steps that answer the program's output (send the break character, send a
// signal) and a time limit. Reports how the process ended exactly (exit code
// or signal, which run_program.h folds together) and, in a terminal, whether
// the terminal's settings after the run are those before it.
#pragma once

#include <string>
#include <vector>

struct RunStep {
    std::string when;     // act once this text has appeared in the output (after the previous step's)
    std::string send;     // bytes to type into the terminal
    int signal = 0;       // or a signal for the program alone
    int delayMs = 0;      // wait this long after seeing the text before acting
};

struct Launch {
    std::string program;
    std::string argv0;                    // empty: the program's path
    std::vector<std::string> args;
    std::string workDir;
    std::vector<std::string> env;         // NAME=value added to or replacing the test's environment
    bool terminal = false;
    std::string stdoutPath;               // pipes only: standard output to this file
    std::vector<RunStep> steps;
    int timeoutMs = 20000;
};

struct Ending {
    bool exited = false;
    int code = -1;          // exit code when exited
    int signal = 0;         // the signal that ended it otherwise
    bool timedOut = false;
    int stepsDone = 0;
    std::string out;        // standard output (terminal: everything it showed; a file: its bytes)
    std::string err;        // standard error (pipes only)
    bool terminalKept = true;  // terminal settings after the run equal those before
};

Ending RunLaunch(const Launch& launch);

// "NAME=value" of the test's environment with `extra` appended to its value
// (joined by sep), or just `extra` when the test has none: for ASAN_OPTIONS.
std::string ExtendedVariable(const std::string& name, const std::string& extra, char sep);

// The faulted program's sanitizer complaint, if any (AddressSanitizer,
// LeakSanitizer, UndefinedBehaviorSanitizer).
bool HasSanitizerReport(const std::string& text);

// Readable bytes for messages.
std::string Shown(const std::string& bytes, size_t limit = 600);
