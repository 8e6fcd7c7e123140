// USERLIST on a terminal: every byte of a record is shown as its code page
// 437 glyph, so a user name holding an escape sequence cannot drive the
// terminal. The test opens its own pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "scratch_dir.h"
#include "user_file_bytes.h"

namespace {

struct TerminalRun {
    int exitCode;
    std::string shown;  // the bytes that reached the terminal
};

// Runs USERLIST in dir with standard output on a raw pseudo-terminal, so the
// bytes come back exactly as the program wrote them.
TerminalRun RunOnTerminal(const std::string& dir) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {-1, "openpty failed"};
    struct termios mode;
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(null);
        close(slave);
        close(master);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(USERLIST_BIN, USERLIST_BIN, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    TerminalRun run{-1, ""};
    for (;;) {
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;  // a hung program fails the test, not the suite
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            run.shown.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO: every writer of the terminal is gone
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(ListOnTerminal, EscapeSequencesShowAsGlyphs) {
    struct Case {
        const char* name;
        std::string first, second;
        std::string shown;
    } cases[] = {
        // ESC is a left arrow; the 8-bit control sequence introducer 9Bh a cent sign.
        {"escape", "\x1B[2J\x1B]0;owned", "\x9B" "31mRed", "\u2190[2J\u2190]0;owned, \u00A231mRed\r\n"},
        {"plain", "Ann", "Lee", "Ann, Lee\r\n"},
        {"letters above 7Fh", "\x84\x94\x81", "\xE1", "\u00E4\u00F6\u00FC, \u00DF\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.Write("K-USERS.BBS", UserRecordBytes(c.first, c.second));
        TerminalRun run = RunOnTerminal(dir.path);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.shown, c.shown);
    }
}

}  // namespace
