// What a test asks of one run of a program: the program and how it is
// called (arguments, working directory, environment), where its standard
// handles go, the steps that answer its output and the time limit. The
// runner of program_run.h takes all of it; a process started directly
// (process_start.h) takes the call and the standard output file.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One answer to the program's output. Steps wait for what the program
// shows or does, never for a fixed time; the run's time limit bounds them.
struct RunStep {
    std::string when{};   // act once this text has appeared in the output (after the previous step's) ...
    int times = 1;        // ... this many times ...
    bool asleep = false;  // ... and the program then waits in the system (a read of its terminal, a child, a delay)
    std::string send{};   // bytes to type into the terminal
    int signal = 0;       // or a signal for the program alone
    std::function<void()> act{};  // or work of the test's own (a faked clock's file rewritten)
};

struct Launch {
    std::string program{};
    std::string argv0{};                  // empty: the program's path
    std::vector<std::string> args{};
    std::string workDir{};                // empty: the test's own
    std::vector<std::string> env{};       // NAME=value added to or replacing the test's environment; the last of a name counts
    std::vector<std::string> unsetEnv{};  // names removed from the environment
    std::string input{};                  // pipes: standard input bytes
    std::string stdoutPath{};             // pipes: standard output to this file instead
    // A pseudo-terminal on all three handles, its output bytes as written
    // (no LF to CR LF). Typed control characters echo as themselves, so a
    // "^C" comes from the program, unless caretEcho keeps the terminal's "^C".
    bool terminal = false;
    bool caretEcho = false;
    std::vector<RunStep> steps{};         // taken in order, each only while the program runs
    int timeoutMs = 60000;
};
