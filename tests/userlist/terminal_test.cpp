// USERLIST on a terminal: every byte of a record is shown as its code page
// 437 glyph, so a user name holding an escape sequence cannot drive the
// terminal.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "scratch_dir.h"
#include "user_file_bytes.h"

namespace {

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
        Ending run = RunLaunch(Launch{.program = USERLIST_BIN, .workDir = dir.path, .terminal = true});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.shown);
    }
}

}  // namespace
