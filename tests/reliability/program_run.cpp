/*
 * Runs one program in a child process and gathers what it wrote and how it ended. RunLaunch builds
 * the arguments and the environment, ties the child to a pseudo-terminal or to two pipes, and then
 * loops: drain the output, match it against the scripted steps, send bytes or a signal, look for
 * the child's end or the deadline. A last drain and the decoding of the wait status follow, and a
 * terminal's settings are compared with those read before the fork. The text helpers at the end
 * prepare variables and judge or show output.
 */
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

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A variable named in extra replaces the inherited one, so the child never sees both: with A=1
// inherited and A=2 in extra, only A=2 is passed on. Two entries of one name inside extra both
// stay.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool replaced = false;
        for (const std::string& x : extra) replaced |= nameOf(x) == nameOf(*e);
        if (!replaced) env.push_back(*e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Compares the mode flags and the control characters one by one; line speeds do not count, and
// padding bytes in the structure cannot cause a false difference.
bool SameTerminal(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Appends what can be read now. On a non-blocking descriptor it returns as soon as nothing is
// waiting; on a regular file it reads to the end. An interrupted read is repeated, other errors
// end the reading silently.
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
    std::vector<std::string> envStore = Environment(launch.env);
    std::vector<std::string> argStore = {launch.argv0.empty() ? launch.program : launch.argv0};
    argStore.insert(argStore.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv, envp;
    // These pointers lead into the stored strings, so argStore and envStore must neither change
    // nor go away before execve.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    int master = -1, terminal = -1, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    termios before{};
    if (launch.terminal) {
        if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        tcgetattr(terminal, &before);
        before.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes arrive as written
        // Control characters echo as themselves, so a "^C" can only come from the program.
        before.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        tcsetattr(terminal, TCSANOW, &before);
        // Read back, so that the later comparison uses the settings the terminal really took.
        tcgetattr(terminal, &before);
    } else if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe");
    }

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        if (launch.terminal) {
            // A new session lets the child take the terminal as its controlling one. It also makes
            // the child the leader of a process group with its own pid, which the kill of -pid at
            // the deadline relies on.
            setsid();
            ioctl(terminal, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(terminal, fd);
            close(master);
            close(terminal);
        } else {
            int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            close(null);
            // With a file as standard output the output pipe stays empty, and the file is read
            // into the result after the end. It is opened before chdir, so a relative path counts
            // from the caller's directory.
            if (!launch.stdoutPath.empty()) {
                int fd = open(launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0) _exit(126);
                dup2(fd, 1);
                close(fd);
            } else {
                dup2(outPipe[1], 1);
            }
            dup2(errPipe[1], 2);
            for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        }
        // A failed preparation ends with 126 and a failed execve with 127. _exit keeps the child
        // from flushing stdio buffers copied from the parent.
        if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0) _exit(126);
        // An ignored signal stays ignored across execve, so the defaults are restored for the
        // program.
        signal(SIGINT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        execve(launch.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    Ending ending;
    int readFds[2] = {launch.terminal ? master : outPipe[0], launch.terminal ? -1 : errPipe[0]};
    if (!launch.terminal) {
        close(outPipe[1]);
        close(errPipe[1]);
    }
    // Without O_NONBLOCK, Drain would hang on a program that is silent but still running.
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
        // The wait of at most 10 ms keeps step delays, the child's end and the deadline in view
        // even when no output comes.
        poll(fds, static_cast<nfds_t>(n), 10);
        Drain(readFds[0], ending.out);
        if (readFds[1] >= 0) Drain(readFds[1], ending.err);

        if (ending.stepsDone < static_cast<int>(launch.steps.size())) {
            const RunStep& step = launch.steps[static_cast<size_t>(ending.stepsDone)];
            if (!seen) {
                // The search begins behind the previous step's match, so two steps that both wait
                // for a line end need two line ends. The delay counts from the moment the text was
                // noticed.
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
            // In a terminal the whole group is killed, together with commands the program started
            // in it. The second kill reaches a child that has not yet come to setsid and so has no
            // group of its own.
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
        // The parent has kept its own descriptor of the terminal open, so the settings can still
        // be read after the program is gone.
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

// Adds to a list variable instead of replacing it: with P=a set, extra b and separator ':' the
// result is P=a:b. An unset or empty variable gives P=b, without a leading separator.
std::string ExtendedVariable(const std::string& name, const std::string& extra, char sep) {
    const char* now = std::getenv(name.c_str());
    if (now == nullptr || *now == 0) return name + "=" + extra;
    return name + "=" + now + sep + extra;
}

bool HasSanitizerReport(const std::string& text) {
    return text.find("AddressSanitizer") != std::string::npos || text.find("LeakSanitizer") != std::string::npos ||
           text.find("runtime error:") != std::string::npos || text.find("UndefinedBehaviorSanitizer") != std::string::npos;
}

// The limit counts input bytes, not the longer escaped text: "a\r\nb" with limit 2 is shown as a\r
// and three dots.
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
