// Two DESCFIND runs on one FILES.BBS: the file stays locked from its open to
// the end of a run, so a second run waits (and says so on standard error),
// writes behind whatever the first run wrote, and its block never mixes with
// the other's. An end signal still ends a waiting run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "process_start.h"
#include "program_run.h"
#include "scratch_dir.h"

namespace {

const std::string Entries = "FOO.ZIP      Foo utility\r\nREADME       Read this first\r\n";
const std::string Block = "\r\n - DescFind : all.lst\r\n\r\n" + Entries;

void PrepareDownloads(const ScratchDir& dir) {
    dir.Write("dl/FOO.ZIP", "");
    dir.Write("dl/README", "");
    dir.Write("descfind.cfg", "all.lst 1 14\r\n");
    dir.Write("all.lst", "FOO.ZIP      Foo utility\r\nREADME.TXT   Read this first\r\n");
}

// A DESCFIND run in the background, standard error on a pipe.
struct Background {
    pid_t pid;
    int err;
};

Background StartDescfind(const ScratchDir& dir) {
    int pipeEnds[2];
    EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    pid_t pid = StartProcess(ProcessSetup{.launch = {.program = DESCFIND_BIN,
                                                     .argv0 = dir.At("descfind"),
                                                     .args = {"dl/*.*"},
                                                     .workDir = dir.path,
                                                     .stdoutPath = dir.At("console.out")},
                                          .error = pipeEnds[1],
                                          .closeInChild = {pipeEnds[0]}});
    close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Standard error until it holds the text (or 10 s have gone by).
std::string ErrorUntil(int fd, const std::string& text) {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) continue;
        char chunk[512];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        seen.append(chunk, static_cast<size_t>(n));
    }
    return seen;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The other run: the lock on FILES.BBS, taken as DESCFIND takes it.
int HoldLock(const ScratchDir& dir) {
    int fd = open(dir.At("FILES.BBS").c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);  // not for the run
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
    return fd;
}

// A run started while the other run holds the lock: it has said that it waits.
struct WaitingRun {
    int other;       // the other run's lock
    Background run;
    std::string err;  // what the waiting run said on standard error
};

WaitingRun StartWaitingRun(const ScratchDir& dir) {
    PrepareDownloads(dir);
    dir.Write("FILES.BBS", "OLD TEXT\r\n");
    WaitingRun waiting{HoldLock(dir), StartDescfind(dir), ""};
    waiting.err = ErrorUntil(waiting.run.err, "waiting");
    return waiting;
}

TEST(FilesBbsLock, ASecondRunWaitsAndWritesBehindTheFirst) {
    ScratchDir dir;
    WaitingRun waiting = StartWaitingRun(dir);
    EXPECT_EQ(waiting.err, "descfind: warning: FILES.BBS: another run is writing it; waiting\n");
    EXPECT_EQ(dir.Read("FILES.BBS"), "OLD TEXT\r\n");
    // The other run appends its block while the waiting run stands still.
    ASSERT_EQ(write(waiting.other, "OTHER RUN\r\n", 11), 11);
    close(waiting.other);
    EXPECT_EQ(ExitStatus(waiting.run.pid), 0);
    close(waiting.run.err);
    EXPECT_EQ(Escaped(dir.Read("FILES.BBS")), Escaped("OLD TEXT\r\nOTHER RUN\r\n" + Block));
}

TEST(FilesBbsLock, AnEndSignalEndsTheWait) {
    ScratchDir dir;
    WaitingRun waiting = StartWaitingRun(dir);
    kill(waiting.run.pid, SIGTERM);
    EXPECT_EQ(ExitStatus(waiting.run.pid), 255);
    close(waiting.run.err);
    close(waiting.other);
    EXPECT_EQ(dir.Read("FILES.BBS"), "OLD TEXT\r\n");
}

// On a terminal the note that the run waits starts a line of its own, not
// behind the scan's count ("\r0"), which it would otherwise follow.
TEST(FilesBbsLock, TheWaitNoteStartsALineOnTheTerminal) {
    ScratchDir dir;
    PrepareDownloads(dir);
    int other = HoldLock(dir);
    const std::string note = "descfind: warning: FILES.BBS: another run is writing it; waiting\n";
    Ending run = RunLaunch(Launch{.program = DESCFIND_BIN,
                                  .argv0 = dir.At("descfind"),
                                  .args = {"dl/*.*"},
                                  .workDir = dir.path,
                                  .terminal = true,
                                  .steps = {{.when = note, .signal = SIGTERM}},
                                  .timeoutMs = 20000});
    close(other);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.out.find("Reading files dl/*.*\r\n\r0\n" + note), std::string::npos) << Escaped(run.out);
}

// However the two runs meet, one creates FILES.BBS and the other appends,
// and the file holds two whole blocks.
TEST(FilesBbsLock, TwoRunsAtOnceWriteTwoWholeBlocks) {
    ScratchDir dir;
    PrepareDownloads(dir);
    ScratchDir second;  // its own console text; the same working directory
    Background a = StartDescfind(dir);
    pid_t b = StartProcess(ProcessSetup{.launch = {.program = DESCFIND_BIN,
                                                   .argv0 = dir.At("descfind"),
                                                   .args = {"dl/*.*"},
                                                   .workDir = dir.path,
                                                   .stdoutPath = second.At("console.out")}});
    EXPECT_EQ(ExitStatus(a.pid), 0);
    EXPECT_EQ(ExitStatus(b), 0);
    close(a.err);
    EXPECT_EQ(Escaped(dir.Read("FILES.BBS")), Escaped(Block + Block));
    std::string consoles = dir.Read("console.out") + second.Read("console.out");
    EXPECT_NE(consoles.find("Creating FILES.BBS"), std::string::npos);
    EXPECT_NE(consoles.find("Appending to FILES.BBS"), std::string::npos);
}

}  // namespace
