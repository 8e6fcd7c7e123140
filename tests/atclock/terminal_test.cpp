// ATCLOCK in a pseudo-terminal opened by the test: the clock line updates in
// place, Escape and a cursor key are told apart, Ctrl-C ends the wait with
// "^C" and exit code 255, and the terminal's settings are put back, also for
// the command interpreter while it runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "atclock_runs.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One run of ATCLOCK as the session leader of a fresh pseudo-terminal. The
// test keeps the terminal's own side open to read its settings.
struct TerminalRun {
    int master = -1;
    int terminal = -1;
    pid_t pid = -1;
    std::string out;
    termios atStart{};

    TerminalRun(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        // Output bytes arrive as written (no LF to CR LF), so they compare exactly.
        tcgetattr(terminal, &atStart);
        atStart.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(terminal, TCSANOW, &atStart);
        tcgetattr(terminal, &atStart);
        std::vector<std::string> envStore;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (auto& v : env) replaced |= v.substr(0, v.find('=')) == entry.substr(0, entry.find('='));
            if (!replaced) envStore.push_back(entry);
        }
        envStore.insert(envStore.end(), env.begin(), env.end());
        std::vector<std::string> argStore = {ATCLOCK_BIN};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            setsid();
            ioctl(terminal, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(terminal, fd);
            close(master);
            close(terminal);
            signal(SIGINT, SIG_DFL);
            execve(ATCLOCK_BIN, argv.data(), envp.data());
            _exit(127);
        }
    }

    ~TerminalRun() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(master);
        close(terminal);
    }

    // Collects output for the given time, or until `until` shows up in it.
    void Read(int ms, const std::string& until = "") {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (!until.empty() && out.find(until) != std::string::npos) return;
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, left > 0 ? left : 0) <= 0) continue;
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) out.append(buffer, static_cast<size_t>(n));
        }
    }

    void Send(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    bool Running() { return waitpid(pid, &status, WNOHANG) == 0; }

    // The exit code, or -1 when the program has not ended within the time.
    int WaitExit(int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            Read(50);
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                Read(100);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

    termios Settings() const {
        termios now{};
        tcgetattr(terminal, &now);
        return now;
    }

    int status = 0;
};

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The clock texts in the output after the text before the wait.
int ClockTexts(const std::string& out) {
    static const std::regex clock("\\r\\d\\d:\\d\\d:\\d\\d");
    return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), clock), std::sregex_iterator()));
}

TEST(AtclockTerminal, ClockUpdatesInPlaceAndOnlyALoneEscapeCancels) {
    ScratchDir dir;
    TerminalRun run({"25:00", "rec"}, {"COMSPEC=" + WriteRecorder(dir)});
    run.Read(1200);
    ASSERT_TRUE(run.Running()) << Escaped(run.out);
    size_t waitStart = run.out.find(" at time 25:00\r\n");
    ASSERT_NE(waitStart, std::string::npos) << Escaped(run.out);
    std::string waiting = run.out.substr(waitStart + 16);
    EXPECT_GE(ClockTexts(waiting), 3) << Escaped(waiting);
    EXPECT_EQ(waiting.find('\n'), std::string::npos) << Escaped(waiting);
    // While waiting, the keyboard is read key by key without echo.
    EXPECT_EQ(run.Settings().c_lflag & (ICANON | ECHO), 0u);

    run.Send("\x1b[A");  // a cursor key starts with ESC but is no Escape
    run.Read(800);
    EXPECT_TRUE(run.Running()) << Escaped(run.out);
    run.Send("\x1b");
    EXPECT_EQ(run.WaitExit(3000), 0) << Escaped(run.out);
    EXPECT_FALSE(dir.Exists("args"));
    EXPECT_TRUE(SameSettings(run.Settings(), run.atStart));
}

TEST(AtclockTerminal, CtrlCEndsTheWaitWithExitCode255) {
    ScratchDir dir;
    TerminalRun run({"25:00", "rec"}, {"COMSPEC=" + WriteRecorder(dir)});
    run.Read(700);
    ASSERT_TRUE(run.Running()) << Escaped(run.out);
    run.Send("\x03");
    EXPECT_EQ(run.WaitExit(3000), 255) << Escaped(run.out);
    // "^C" and a line end stand right behind the last clock text.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\\r\\d\\d:\\d\\d:\\d\\d(\\x1b\\[[0-9;]*m)*\\^C\\r\\n")))
        << Escaped(run.out);
    EXPECT_FALSE(dir.Exists("args"));
    EXPECT_TRUE(SameSettings(run.Settings(), run.atStart));
}

TEST(AtclockTerminal, TheCommandGetsTheTerminalAsItWasAndCtrlCAlone) {
    // The command interpreter waits for Ctrl-C, which ends it with code 9;
    // ATCLOCK itself must not see the break and ends with 0.
    ScratchDir dir;
    dir.Write("child.sh",
              "#!/bin/sh\n"
              "trap 'echo INT > \"" + dir.At("int") + "\"; exit 9' INT\n"
              "echo ready\n"
              "while :; do sleep 0.05; done\n");
    chmod(dir.At("child.sh").c_str(), 0755);
    std::vector<std::string> env = FrozenClock("03:00:00");
    env.push_back("COMSPEC=" + dir.At("child.sh"));
    TerminalRun run({"03:00", "rec"}, env);
    run.Read(3000, "ready");
    ASSERT_NE(run.out.find("ready"), std::string::npos) << Escaped(run.out);
    EXPECT_TRUE(SameSettings(run.Settings(), run.atStart));
    run.Send("\x03");
    EXPECT_EQ(run.WaitExit(3000), 0) << Escaped(run.out);
    EXPECT_EQ(dir.Read("int"), "INT\n");
    // After the command nothing is written; the terminal itself echoes the "^C".
    size_t ready = run.out.find("ready\n");
    std::string after = run.out.substr(ready + 6);
    EXPECT_TRUE(after.empty() || after == "^C") << Escaped(run.out);
    EXPECT_TRUE(SameSettings(run.Settings(), run.atStart));
}

}  // namespace
