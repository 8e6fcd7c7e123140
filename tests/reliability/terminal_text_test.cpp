// USERLIST on a terminal: every byte of a stored name is its code page 437
// glyph, CR, LF, BS, BEL and ESC included, so a registered name can neither
// hide itself nor overwrite another line; only the line ends USERLIST writes
// itself end a line. Redirected, the same record gives its bytes as stored.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "scratch_dir.h"
#include "user_file_bytes.h"

namespace {

const std::string FirstText = "Evil\rSysop\b\bX";
const std::string SecondText = "Town\n\a\x1b[2J";

void WriteUserFile(const ScratchDir& dir) {
    std::string record = UserRecordBytes(FirstText, SecondText);
    dir.Write("K-USERS.BBS", record + record);
}

Launch UserlistIn(const ScratchDir& dir, bool terminal) {
    Launch launch;
    launch.program = USERLIST_BIN;
    launch.workDir = dir.path;
    launch.terminal = terminal;
    launch.env.push_back(AsanOptionsForPreload());
    return launch;
}

TEST(TerminalText, StoredControlsAreGlyphsOnATerminal) {
    ScratchDir dir;
    WriteUserFile(dir);
    Ending e = RunLaunch(UserlistIn(dir, true));
    ASSERT_EQ(e.signal, 0);
    EXPECT_EQ(e.exitCode, 0);
    // CR ♪, BS ◘, LF ◙, BEL •, ESC ←.
    const std::string line = "Evil\u266ASysop\u25D8\u25D8X, Town\u25D9\u2022\u2190[2J\r\n";
    EXPECT_EQ(e.out, line + line) << Escaped(e.out, MessageBytes);
}

TEST(TerminalText, RedirectedOutputKeepsTheStoredBytes) {
    ScratchDir dir;
    WriteUserFile(dir);
    Ending e = RunLaunch(UserlistIn(dir, false));
    ASSERT_EQ(e.signal, 0);
    EXPECT_EQ(e.exitCode, 0);
    const std::string line = FirstText + ", " + SecondText + "\r\n";
    EXPECT_EQ(e.out, line + line) << Escaped(e.out, MessageBytes);
}

}  // namespace
