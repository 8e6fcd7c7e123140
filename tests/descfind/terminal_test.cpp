// DESCFIND in a pseudo-terminal of the test's own: the screen is cleared,
// the banner shows black on light grey and later text in the plain
// attribute, and the terminal's settings are as before once it has ended.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "scratch_dir.h"

namespace {

struct TerminalRun {
    int exitCode = -1;
    std::string shown;                  // the bytes that reached the terminal
    struct termios before = {}, after = {};
};

// Runs DESCFIND in dir with standard input and output on a new terminal.
TerminalRun RunOnTerminal(const ScratchDir& dir) {
    TerminalRun run;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
    tcgetattr(slave, &run.before);
    std::string program = dir.At("descfind");
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(slave);
        close(master);
        if (chdir(dir.path.c_str()) != 0) _exit(126);
        execl(DESCFIND_BIN, program.c_str(), "dl/*.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent keeps the slave open to read its settings afterwards, so
    // the end of the program is seen by waitpid, not by the terminal closing.
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 10000; waited += 20) {  // a hung program fails the test, not the suite
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) run.shown.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (ended) break;  // ended and nothing more to read
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    tcgetattr(slave, &run.after);
    close(slave);
    close(master);
    return run;
}

// Foreground and background colour (0-7, or -1 for the terminal's own) after
// the SGR sequences in text before position end.
struct Colours {
    int foreground = -1, background = -1;
};

Colours ColoursAt(const std::string& text, size_t end) {
    Colours c;
    for (size_t i = text.find("\x1b["); i < end; i = text.find("\x1b[", i + 1)) {
        size_t m = text.find_first_not_of("0123456789;", i + 2);
        if (m == std::string::npos || text[m] != 'm') continue;
        std::string params = text.substr(i + 2, m - i - 2);
        size_t start = 0;
        while (start <= params.size()) {
            size_t semi = params.find(';', start);
            if (semi == std::string::npos) semi = params.size();
            int value = semi == start ? 0 : std::stoi(params.substr(start, semi - start));
            if (value == 0) c = Colours{};
            if (value >= 30 && value <= 37) c.foreground = value - 30;
            if (value >= 40 && value <= 47) c.background = value - 40;
            if (value == 39) c.foreground = -1;
            if (value == 49) c.background = -1;
            start = semi + 1;
        }
    }
    return c;
}

bool SameSettings(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(DescfindOnTerminal, BannerInColoursAndTerminalRestored) {
    ScratchDir dir;
    dir.Write("dl/FOO.ZIP", "");
    dir.Write("descfind.cfg", "all.lst 1 14\r\n");
    dir.Write("all.lst", "FOO.ZIP      Foo\r\n");
    TerminalRun run = RunOnTerminal(dir);
    ASSERT_EQ(run.exitCode, 0) << run.shown;

    size_t clear = run.shown.find("\x1b[2J");
    size_t boxCorner = run.shown.find("\xE2\x95\x92");  // D5h
    size_t reading = run.shown.find("Reading files dl/*.*");
    ASSERT_NE(clear, std::string::npos) << "no clear screen";
    ASSERT_NE(boxCorner, std::string::npos);
    ASSERT_NE(reading, std::string::npos);
    EXPECT_LT(clear, boxCorner);

    Colours banner = ColoursAt(run.shown, boxCorner);
    EXPECT_EQ(banner.foreground, 0) << "banner not black on light grey";
    EXPECT_EQ(banner.background, 7) << "banner not black on light grey";
    Colours later = ColoursAt(run.shown, reading);
    EXPECT_TRUE(later.foreground == -1 || later.foreground == 7) << "later text not light grey";
    EXPECT_TRUE(later.background == -1 || later.background == 0) << "later text not on black";

    EXPECT_TRUE(SameSettings(run.before, run.after)) << "terminal settings not restored";
    EXPECT_EQ(dir.Read("FILES.BBS"), "\r\n - DescFind : all.lst\r\n\r\nFOO.ZIP      Foo\r\n");
}

}  // namespace
