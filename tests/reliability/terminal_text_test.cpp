// USERLIST on a terminal: every byte of a stored name is its code page 437
// glyph, CR, LF, BS, BEL and ESC included, so a registered name can neither
// hide itself nor overwrite another line; only the line ends USERLIST writes
// itself end a line. Redirected, the same record gives its bytes as stored.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "scratch_dir.h"

namespace {

const std::string FirstText = "Evil\rSysop\b\bX";
const std::string SecondText = "Town\n\a\x1b[2J";

void WriteUserFile(const ScratchDir& dir) {
    std::string record(512, '\0');
    record[0] = static_cast<char>(FirstText.size());
    record.replace(1, FirstText.size(), FirstText);
    record[51] = static_cast<char>(SecondText.size());
    record.replace(52, SecondText.size(), SecondText);
    dir.Write("K-USERS.BBS", record + record);
}

Launch UserlistIn(const ScratchDir& dir, bool terminal) {
    Launch launch;
    launch.program = USERLIST_BIN;
    launch.workDir = dir.path;
    launch.terminal = terminal;
    launch.env.push_back(ExtendedVariable("ASAN_OPTIONS", "verify_asan_link_order=0", ':'));
    return launch;
}

TEST(TerminalText, StoredControlsAreGlyphsOnATerminal) {
    ScratchDir dir;
    WriteUserFile(dir);
    Ending e = RunLaunch(UserlistIn(dir, true));
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    // CR ♪, BS ◘, LF ◙, BEL •, ESC ←.
    const std::string line = "Evil\u266ASysop\u25D8\u25D8X, Town\u25D9\u2022\u2190[2J\r\n";
    EXPECT_EQ(e.out, line + line) << Shown(e.out);
}

TEST(TerminalText, RedirectedOutputKeepsTheStoredBytes) {
    ScratchDir dir;
    WriteUserFile(dir);
    Ending e = RunLaunch(UserlistIn(dir, false));
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    const std::string line = FirstText + ", " + SecondText + "\r\n";
    EXPECT_EQ(e.out, line + line) << Shown(e.out);
}

}  // namespace
