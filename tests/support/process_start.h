// Starts a program for the tests, the one place they fork, redirect and
// exec: the runner of program_run.h, and a test that keeps a process going
// beside its own work. Its arguments (argument 0 may be another name), the
// test's environment with additions and removals, a working directory, and
// the standard handles as given. The child gets SIGINT and SIGPIPE at their
// default actions. Returns the process id; throws when fork fails.
#pragma once

#include <sys/types.h>

#include <vector>

#include "launch.h"

struct ProcessSetup {
    // The program, its call and its standard output file as a test's Launch
    // gives them (program, argv0, args, workDir, env, unsetEnv, stdoutPath);
    // the launch's other fields are the runner's.
    Launch launch{};
    int terminal = -1;                // a pseudo-terminal made the controlling one, on all three handles
    int input = -1;                   // otherwise standard input: this descriptor, or -1 for the null device
    int output = -1;                  // standard output, unless launch.stdoutPath names a file
    int error = -1;                   // standard error
    std::vector<int> closeInChild{};  // the parent's ends, closed in the child
};

pid_t StartProcess(const ProcessSetup& setup);
