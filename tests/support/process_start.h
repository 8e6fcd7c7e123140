// Starts a program for the tests, the one place they fork, redirect and
// exec: the runner of program_run.h, and a test that keeps a process going
// beside its own work. Its arguments (argument 0 may be another name), the
// test's environment with additions and removals, a working directory, and
// the standard handles as given. The child gets SIGINT and SIGPIPE at their
// default actions. Returns the process id; throws when fork fails.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessSetup {
    std::string program{};
    std::string argv0{};                  // empty: the program's path
    std::vector<std::string> args{};
    std::string workDir{};                // empty: the test's own
    std::vector<std::string> env{};       // NAME=value added to (or replacing in) the environment; the last of a name counts
    std::vector<std::string> unsetEnv{};  // names removed from the environment
    int terminal = -1;                    // a pseudo-terminal made the controlling one, on all three handles
    int input = -1;                       // otherwise standard input: this descriptor, or -1 for the null device
    std::string stdoutPath{};             // standard output to this file ...
    int output = -1;                      // ... or to this descriptor
    int error = -1;                       // standard error
    std::vector<int> closeInChild{};      // the parent's ends, closed in the child
};

pid_t StartProcess(const ProcessSetup& setup);
