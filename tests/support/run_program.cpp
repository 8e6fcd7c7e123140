/*
 * Runs a program on three pipes and collects its output and exit code. One poll loop writes the
 * input and reads both outputs until each output reports its end; only then is the child reaped,
 * its libfaketime leftovers removed and its status translated. A separate helper makes bytes
 * readable as text.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "faketime_leftovers.h"
#include "process_start.h"

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = StartProcess(ProcessSetup{.program = program,
                                          .argv0 = options.argv0,
                                          .args = args,
                                          .workDir = options.workDir,
                                          .env = options.env,
                                          .unsetEnv = options.unsetEnv,
                                          .input = in[0],
                                          .stdoutPath = options.stdoutPath,
                                          .output = out[1],
                                          .error = err[1],
                                          .closeInChild = {in[0], in[1], out[0], out[1], err[0], err[1]}});
    // The parent must drop its copies of the child's ends, or the outputs would never report their
    // end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Feed the input and drain both outputs together so no pipe fills up.
    RunResult result{0, "", ""};
    size_t fed = 0;
    int inFd = in[1];
    // With no input the pipe closes at once, so the program reads end of file straight away.
    if (options.input.empty()) { close(inFd); inFd = -1; }
    // Writing to a program that has closed its input then fails with -1 instead of killing the
    // test; the setting outlasts this call.
    signal(SIGPIPE, SIG_IGN);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        struct pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {out[0], POLLIN, 0};
        if (errOpen) fds[n++] = {err[0], POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        // An interrupted poll leaves nothing to act on, so the list is built again.
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0) continue;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == inFd) {
                ssize_t w = write(inFd, options.input.data() + fed, options.input.size() - fed);
                if (w > 0) fed += static_cast<size_t>(w);
                // Closing after the last byte gives the program its end of file; a failed write
                // gives up the rest.
                if (w < 0 || fed == options.input.size()) { close(inFd); inFd = -1; }
                continue;
            }
            char buffer[65536];
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            bool isOut = fds[i].fd == out[0];
            // Zero means every writer has closed the pipe, and an error ends that stream too.
            if (r <= 0) {
                if (isOut) outOpen = false; else errOpen = false;
            } else {
                (isOut ? result.out : result.err).append(buffer, static_cast<size_t>(r));
            }
        }
    }
    if (inFd >= 0) close(inFd);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Only after waitpid, when the process can no longer be using these objects.
    RemoveFaketimeLeftovers(pid);
    // An exit with 7 gives 7; death by SIGKILL, signal 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string Escaped(const std::string& bytes) {
    std::string s;
    // Unsigned, so byte 0x80 compares as 128 and becomes \x80, not a negative number.
    for (unsigned char c : bytes) {
        if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n\n";
        else if (c == '\\') s += "\\\\";
        else if (c < 32 || c >= 127) { char hex[8]; std::snprintf(hex, sizeof hex, "\\x%02X", c); s += hex; }
        else s += static_cast<char>(c);
    }
    return s;
}
