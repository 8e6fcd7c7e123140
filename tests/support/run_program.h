// Runs a built program as a black box: arguments, environment additions,
// working directory and standard input bytes in; exit code and the exact
// bytes of standard output and standard error out. Standard input is a pipe
// holding the given bytes (then end of input), never a terminal.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int exitCode;        // the exit status, or 128 + signal number
    std::string out;     // standard output bytes
    std::string err;     // standard error bytes
};

struct RunOptions {
    std::string workDir;                 // empty: the test's own
    std::vector<std::string> env;        // NAME=value strings added to (or replacing in) the environment
    std::vector<std::string> unsetEnv;   // names removed from the environment
    std::string input;                   // standard input bytes
    std::string stdoutPath;              // when set, standard output goes to this file instead
    std::string argv0;                   // when set, the program is started under this name
};

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// Bytes as C-escaped text, for readable failure messages.
std::string Escaped(const std::string& bytes);
