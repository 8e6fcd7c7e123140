#include "terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

// Reads what the terminal shows until text appears or the program is quiet
// for a long while (a hung program fails its test, not the suite).
void ReadUntil(int master, std::string& shown, const std::string& text) {
    while (shown.find(text) == std::string::npos) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) shown.append(buffer, static_cast<size_t>(n));
        else if (!(n < 0 && errno == EINTR)) return;
    }
}

// Reads what the terminal shows until the program has ended and nothing
// more is waiting (at most about ten seconds).
int ReadUntilExit(int master, pid_t pid, std::string& shown) {
    int status = 0;
    bool ended = false;
    for (int rounds = 0; rounds < 200; ++rounds) {
        if (!ended) ended = waitpid(pid, &status, WNOHANG) == pid;
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, ended ? 0 : 50) > 0) {
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                shown.append(buffer, static_cast<size_t>(n));
                continue;
            }
        }
        if (ended) break;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TerminalRun RunProbeOnTerminal(const std::vector<std::string>& env, const std::string& keys, int signal) {
    TerminalRun run{-1, "", false};
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
    termios mode;
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    mode.c_lflag |= ECHO | ICANON | ISIG;  // the settings at start, which the program must put back
    tcsetattr(slave, TCSANOW, &mode);
    pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(slave);
        close(master);
        execl(PROBE_BIN, PROBE_BIN, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (!keys.empty() || signal != 0) {
        ReadUntil(master, run.shown, "ready\n");
        if (!keys.empty() && write(master, keys.data(), keys.size()) < 0) return run;
        if (signal != 0) kill(pid, signal);
    }
    // The slave stays open here, so the end is the program's exit, not EIO.
    run.exitCode = ReadUntilExit(master, pid, run.shown);
    tcgetattr(slave, &mode);
    run.restored = (mode.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
    close(slave);
    close(master);
    return run;
}
