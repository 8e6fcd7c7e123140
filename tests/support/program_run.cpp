#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "faketime_leftovers.h"
#include "process_start.h"

namespace {

using Clock = std::chrono::steady_clock;

bool SameTerminal(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void Drain(int fd, std::string& into) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

}  // namespace

Ending RunLaunch(const Launch& launch) {
    int master = -1, terminal = -1, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    termios before{};
    if (launch.terminal) {
        if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        tcgetattr(terminal, &before);
        before.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes arrive as written
        // Control characters echo as themselves, so a "^C" can only come from the program.
        before.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        tcsetattr(terminal, TCSANOW, &before);
        tcgetattr(terminal, &before);
    } else if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe");
    }

    pid_t pid = StartProcess(ProcessSetup{.program = launch.program,
                                          .argv0 = launch.argv0,
                                          .args = launch.args,
                                          .workDir = launch.workDir,
                                          .env = launch.env,
                                          .terminal = terminal,
                                          .stdoutPath = launch.stdoutPath,
                                          .output = outPipe[1],
                                          .error = errPipe[1],
                                          .closeInChild = {master, outPipe[0], outPipe[1], errPipe[0], errPipe[1]}});

    Ending ending;
    int readFds[2] = {launch.terminal ? master : outPipe[0], launch.terminal ? -1 : errPipe[0]};
    if (!launch.terminal) {
        close(outPipe[1]);
        close(errPipe[1]);
    }
    for (int fd : readFds)
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    auto deadline = Clock::now() + std::chrono::milliseconds(launch.timeoutMs);
    size_t searchFrom = 0;
    Clock::time_point seenAt{};
    bool seen = false;
    int status = 0;
    for (;;) {
        pollfd fds[2];
        int n = 0;
        for (int fd : readFds)
            if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
        poll(fds, static_cast<nfds_t>(n), 10);
        Drain(readFds[0], ending.out);
        if (readFds[1] >= 0) Drain(readFds[1], ending.err);

        if (ending.stepsDone < static_cast<int>(launch.steps.size())) {
            const RunStep& step = launch.steps[static_cast<size_t>(ending.stepsDone)];
            if (!seen) {
                size_t at = ending.out.find(step.when, searchFrom);
                if (at != std::string::npos) {
                    seen = true;
                    seenAt = Clock::now();
                    searchFrom = at + step.when.size();
                }
            }
            if (seen && Clock::now() >= seenAt + std::chrono::milliseconds(step.delayMs)) {
                if (!step.send.empty() && master >= 0) {
                    if (write(master, step.send.data(), step.send.size()) < 0) { /* the program is gone */ }
                }
                if (step.signal != 0) kill(pid, step.signal);
                ending.stepsDone++;
                seen = false;
            }
        }

        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() > deadline) {
            ending.timedOut = true;
            kill(launch.terminal ? -pid : pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
    }
    RemoveFaketimeLeftovers(pid);
    // What is still under way in the terminal or the pipes.
    usleep(2000);
    Drain(readFds[0], ending.out);
    if (readFds[1] >= 0) Drain(readFds[1], ending.err);

    ending.exited = WIFEXITED(status);
    ending.code = ending.exited ? WEXITSTATUS(status) : -1;
    ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (launch.terminal) {
        termios after{};
        tcgetattr(terminal, &after);
        ending.terminalKept = SameTerminal(before, after);
        close(master);
        close(terminal);
    } else {
        close(outPipe[0]);
        close(errPipe[0]);
    }
    if (!launch.stdoutPath.empty()) {
        int fd = open(launch.stdoutPath.c_str(), O_RDONLY);
        if (fd >= 0) {
            Drain(fd, ending.out);
            close(fd);
        }
    }
    return ending;
}

std::string ExtendedVariable(const std::string& name, const std::string& extra, char sep) {
    const char* now = std::getenv(name.c_str());
    if (now == nullptr || *now == 0) return name + "=" + extra;
    return name + "=" + now + sep + extra;
}

bool HasSanitizerReport(const std::string& text) {
    return text.find("AddressSanitizer") != std::string::npos || text.find("LeakSanitizer") != std::string::npos ||
           text.find("runtime error:") != std::string::npos || text.find("UndefinedBehaviorSanitizer") != std::string::npos;
}

std::string Shown(const std::string& bytes, size_t limit) {
    std::string s;
    for (unsigned char c : bytes.substr(0, limit)) {
        if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else s += static_cast<char>(c);
    }
    if (bytes.size() > limit) s += "...";
    return s;
}
