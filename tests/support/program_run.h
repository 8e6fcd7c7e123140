// Runs a built program for the tests, the one runner they all use: on pipes
// (standard input a pipe holding the given bytes, then its end) or as the
// session leader of a fresh pseudo-terminal, with steps that answer the
// program's output (type bytes, send a signal) and a time limit, so a hung
// program fails its test, not the suite. Reports the exact bytes, how the
// process ended and, in a terminal, its settings before, during and after.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <vector>

#include "escaped.h"
#include "launch.h"

// What a step saw when it acted.
struct StepTaken {
    size_t outAt;         // how many bytes of out had come
    termios settings;     // the terminal's settings
};

struct Ending {
    int exitCode = -1;      // the exit status, or 128 + the number of the signal that ended it
    int signal = 0;         // that signal; 0 when the program exited
    bool timedOut = false;  // killed at the time limit
    std::string out;        // standard output (a terminal: all it showed)
    std::string err;        // standard error (pipes only)
    std::vector<StepTaken> steps;
    termios atStart{}, atEnd{};  // the terminal's settings
    bool terminalKept = true;    // the terminal's settings at the end are those at the start
};

Ending RunLaunch(const Launch& launch);

// The same for a program and its arguments, the rest as `launch` says.
Ending RunProgram(const std::string& program, const std::vector<std::string>& args, Launch launch = {});

// Whether the user uid:gid may run the program here (setpriv, as root): every
// directory on its way and the libraries' must be open to that user, which a
// root directory of mode 0700 (some chroots) is not. Tests that run a
// program as another user skip where it cannot.
bool RunsAsUser(const std::string& program, unsigned uid, unsigned gid);

bool SameTerminalSettings(const termios& a, const termios& b);

// ASAN_OPTIONS as the test has it, plus leave for a library preloaded ahead
// of a sanitized build's runtime (the fault shim, libfaketime).
std::string AsanOptionsForPreload();

// A sanitizer's complaint in the text, if any (AddressSanitizer,
// LeakSanitizer, UndefinedBehaviorSanitizer).
bool HasSanitizerReport(const std::string& text);

// Enough of a long output for a failure message.
constexpr size_t MessageBytes = 600;
