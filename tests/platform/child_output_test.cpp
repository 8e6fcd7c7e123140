// The platform's child read for its output, its disk-file-only open and its
// walk over the files a directory search does not show, called directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos_errors.h"
#include "platform.h"
#include "scratch_dir.h"
#include "text_view.h"

namespace {

// The started field holds the DOS error code of the start, 0 when the child runs; after a failed
// start, out and ending keep their empty initial values.
struct ChildRun {
    uint16_t started;
    std::string out;
    ChildEnding ending;
};

// Runs a child from start to end: start, read blocks until the output ends, a read fails or enough
// has come, then collect the ending. Tests must check started before they trust the rest.
ChildRun RunForOutput(const std::string& program, const std::vector<std::string>& args, int limitMs = 20000,
                      size_t most = 1 << 20) {
    std::vector<Text> texts;
    for (const std::string& a : args) texts.push_back(T(a));
    ChildRun run{StartChildOutput(HostPathLit(program.c_str()), texts.data(), static_cast<int>(texts.size()), limitMs), "", {}};
    if (run.started != 0) return run;
    char block[4096];
    uint16_t delivered = 0;
    // The size is checked before each read, so out can pass the wanted amount by up to a block
    // less one byte: with 10000 wanted, 9999 + 4096 = 14095 at most. A successful read that
    // delivers 0 bytes marks the end of the output.
    while (run.out.size() < most && ReadChildOutput(block, sizeof block, delivered) == 0 && delivered > 0)
        run.out.append(block, delivered);
    // Reached after an early stop or a failed read too, so every successful start is paired with
    // its end.
    run.ending = EndChildOutput();
    return run;
}

TEST(ChildOutput, ArgumentsReachTheProgramAsTheyAre) {
    // printf repeats its format for each argument left, so the brackets show where each one begins
    // and ends. A shell in between would have split the blank, expanded $HOME and * and tripped
    // over the quote.
    ChildRun run = RunForOutput("printf", {"[%s]", "two words", "$HOME", "*", "-n", "a'b"});
    ASSERT_EQ(run.started, 0);
    EXPECT_EQ(run.out, "[two words][$HOME][*][-n][a'b]");
    EXPECT_TRUE(run.ending.exited);
    EXPECT_EQ(run.ending.exitCode, 0);
    EXPECT_FALSE(run.ending.timedOut);
}

TEST(ChildOutput, StandardInputIsEmptyAndStandardErrorDiscarded) {
    // With an empty input cat returns at once; an input left open would hold the script until the
    // time limit.
    ChildRun run = RunForOutput("/bin/sh", {"-c", "cat; echo to-error >&2; echo end"});
    ASSERT_EQ(run.started, 0);
    EXPECT_EQ(run.out, "end\n");
}

TEST(ChildOutput, ExitCodeAndSignalAreKept) {
    ChildRun failed = RunForOutput("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(failed.ending.exited);
    EXPECT_EQ(failed.ending.exitCode, 3);
    // The shell sends the signal to itself, $$ being its own process number, so it ends by signal
    // and has no exit code.
    ChildRun killed = RunForOutput("/bin/sh", {"-c", "kill -TERM $$"});
    EXPECT_FALSE(killed.ending.exited);
    EXPECT_EQ(killed.ending.signal, SIGTERM);
}

TEST(ChildOutput, MissingProgram) {
    // The first name is looked up by search, the second is a full path; both must give the same
    // code.
    EXPECT_EQ(RunForOutput("no-such-program-anywhere", {}).started, ErrorFileNotFound);
    EXPECT_EQ(RunForOutput("/no/such/program", {}).started, ErrorFileNotFound);
}

// A child that never ends is killed at its deadline; the read gives up then.
TEST(ChildOutput, DeadlineEndsAHungChild) {
    // exec puts sleep in the shell's own process, so the kill reaches the process that holds the
    // pipe rather than leaving a sleeping child behind with it.
    ChildRun run = RunForOutput("/bin/sh", {"-c", "echo first; exec sleep 600"}, 300);
    ASSERT_EQ(run.started, 0);
    EXPECT_EQ(run.out, "first\n");
    EXPECT_TRUE(run.ending.timedOut);
    EXPECT_EQ(run.ending.signal, SIGKILL);
}

// Output not wanted any more: the closed pipe ends a child still writing.
TEST(ChildOutput, StoppingEarlyEndsAWritingChild) {
    ChildRun run = RunForOutput("/bin/sh", {"-c", "while :; do echo yes; done"}, 20000, 10000);
    ASSERT_EQ(run.started, 0);
    EXPECT_GE(run.out.size(), 10000u);
    EXPECT_FALSE(run.ending.timedOut);
    // This needs the default action for SIGPIPE in the child; with the signal ignored, the shell
    // would only see failed writes.
    EXPECT_EQ(run.ending.signal, SIGPIPE);
}

TEST(DiskFileOnly, FifoIsRefusedWithoutWaiting) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.At("PIPE.ZIP").c_str(), 0644), 0);
    dir.Write("FILE.ZIP", "x");
    int32_t handle = -1;
    // A plain read-only open of a FIFO waits for a writer, and none ever comes here, so a waiting
    // open would hang the test.
    EXPECT_EQ(DosOpen(T(dir.At("PIPE.ZIP")), AccessReadOnly | OpenDiskFileOnly, handle), ErrorAccessDenied);
    EXPECT_EQ(DosOpen(T("/dev/null"), AccessReadOnly | OpenDiskFileOnly, handle), ErrorAccessDenied);
    EXPECT_EQ(DosOpen(T(dir.path), AccessReadOnly | OpenDiskFileOnly, handle), ErrorAccessDenied);
    // An ordinary file must still open and read with the same flag, which shows that the refusals
    // above come from the kind of file.
    ASSERT_EQ(DosOpen(T(dir.At("FILE.ZIP")), AccessReadOnly | OpenDiskFileOnly, handle), 0);
    char c = 0;
    uint16_t delivered = 0;
    EXPECT_EQ(DosRead(handle, &c, 1, delivered), 0);
    EXPECT_EQ(delivered, 1);
    DosClose(handle);
}

TEST(HostFiles, EveryRegularFileByItsHostName) {
    ScratchDir dir;
    for (const char* name : {"FOO.ZIP", "long name.zip", ".hidden", "a.b.c", "lower.txt"}) dir.Write(name, "");
    ASSERT_EQ(mkdir(dir.At("SUBDIR").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.At("PIPE").c_str(), 0644), 0);
    // A link counts by what it leads to: LINK.ZIP is listed under its own name, BROKEN is not, as
    // its target does not exist.
    ASSERT_EQ(symlink("FOO.ZIP", dir.At("LINK.ZIP").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.At("BROKEN").c_str()), 0);
    std::vector<std::string> seen;
    static ListedFile rec;
    // Both calls report through DosError, and rec holds a file only while that is 0. The code left
    // at the end tells a finished walk from a failed one.
    for (ListFirstFile(T(dir.path), rec); DosError == 0; ListNextFile(rec)) seen.push_back(S(rec.name));
    EXPECT_EQ(DosError, ErrorNoMoreFiles);
    // Sorting makes the comparison independent of the order in which the walk delivers names.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{".hidden", "FOO.ZIP", "LINK.ZIP", "a.b.c", "long name.zip", "lower.txt"}));
    ListFirstFile(T(dir.At("nowhere")), rec);
    EXPECT_EQ(DosError, ErrorPathNotFound);
}

TEST(HostFiles, DosNamesByTheSearchsRule) {
    // Twelve characters hold the longest 8.3 name: 8 + 1 + 3.
    BoundedString<12> dos;
    ASSERT_TRUE(DosNameOfHostName(T("foo.zip"), dos));
    EXPECT_EQ(S(dos), "FOO.ZIP");
    ASSERT_TRUE(DosNameOfHostName(T("README"), dos));
    EXPECT_EQ(S(dos), "README");
    for (const char* other : {"long name.zip", ".hidden", "a.b.c", "TOOLONGNAME.ZIP", "A.ZIPX", "README.", "", "a+b.zip"})
        EXPECT_FALSE(DosNameOfHostName(T(other), dos)) << other;
    // The length of 7 keeps the zero byte inside the name; without it the string would end after
    // "A", which is a valid name.
    EXPECT_FALSE(DosNameOfHostName(T(std::string("A\0B.ZIP", 7)), dos));
}

}  // namespace
