// USERLIST on a terminal: every byte of a stored name is its glyph under the
// code page DOSCODEPAGE names (437 when unset), CR, LF, BS, BEL and ESC
// included, so a registered name can neither drive the terminal, hide itself
// nor overwrite another line; only the line ends USERLIST writes itself end
// a line. Redirected, the same record gives its bytes as stored.
#include <gtest/gtest.h>

#include <string>

#include "code_page_glyphs.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "user_file_bytes.h"

namespace {

// USERLIST over the records in a fresh directory; page: the DOSCODEPAGE
// value, nullptr for none.
Ending ListRecords(const std::string& records, const char* page, bool terminal) {
    ScratchDir dir;
    dir.Write("K-USERS.BBS", records);
    Launch launch{.program = USERLIST_BIN, .workDir = dir.path, .terminal = terminal};
    if (page != nullptr) launch.env.push_back(std::string("DOSCODEPAGE=") + page);
    else launch.unsetEnv.push_back("DOSCODEPAGE");
    return RunLaunch(launch);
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
        Ending run = ListRecords(UserRecordBytes(c.first, c.second), nullptr, true);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.shown);
    }
}

const std::string FirstText = "Evil\rSysop\b\bX";
const std::string SecondText = "Town\n\a\x1b[2J";

// The control range keeps 437's picture glyphs under every page.
TEST(ListOnTerminal, StoredControlsAreGlyphs) {
    std::string record = UserRecordBytes(FirstText, SecondText);
    // CR ♪, BS ◘, LF ◙, BEL •, ESC ←.
    const std::string line = "Evil\u266ASysop\u25D8\u25D8X, Town\u25D9\u2022\u2190[2J\r\n";
    for (const char* page : {static_cast<const char*>(nullptr), "866", "869"}) {
        SCOPED_TRACE(page != nullptr ? page : "unset");
        Ending e = ListRecords(record + record, page, true);
        ASSERT_EQ(e.signal, 0);
        EXPECT_EQ(e.exitCode, 0);
        EXPECT_EQ(e.out, line + line) << Escaped(e.out, MessageBytes);
    }
}

// Off a terminal the glyphs never apply, whatever the page.
TEST(ListRedirected, KeepsTheStoredBytes) {
    const std::string cyrillic = "\x88\xA2\xA0\xAD";  // "Иван" in 866
    const struct {
        const char* page;
        std::string first, second;
    } cases[] = {{nullptr, FirstText, SecondText}, {"866", FirstText, SecondText}, {"866", cyrillic, "\xFF\x80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page != nullptr ? c.page : "unset");
        std::string record = UserRecordBytes(c.first, c.second);
        Ending e = ListRecords(record + record, c.page, false);
        ASSERT_EQ(e.signal, 0);
        EXPECT_EQ(e.exitCode, 0);
        const std::string line = c.first + ", " + c.second + "\r\n";
        EXPECT_EQ(e.out, line + line) << Escaped(e.out, MessageBytes);
        EXPECT_EQ(e.err, "");
    }
}

// Each listed page: bytes 80h-FFh, split over the two texts, each show as
// the page's own character.
TEST(ListOnTerminal, EveryHighByteAsThePageShowsIt) {
    std::string first, second;
    for (int b = 0x80; b < 0x100; ++b) (b < 0x80 + 50 ? first : second) += static_cast<char>(b);
    const std::string record = UserRecordBytes(first, second);
    for (int page : {437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 865, 866, 869}) {
        SCOPED_TRACE(page);
        const char* const* glyphs = CodePageGlyphs(page);
        ASSERT_NE(glyphs, nullptr);
        std::string shown;
        for (char byte : first) shown += glyphs[static_cast<uint8_t>(byte)];
        shown += ", ";
        for (char byte : second) shown += glyphs[static_cast<uint8_t>(byte)];
        Ending e = ListRecords(record, std::to_string(page).c_str(), true);
        EXPECT_EQ(e.exitCode, 0);
        EXPECT_EQ(e.out, shown + "\r\n") << Escaped(e.out, MessageBytes);
    }
}

// Names as a board in each country stored them read in their own script
// under their page, and as the 437 glyphs of the same bytes without it.
TEST(ListOnTerminal, NamesInTheirOwnScript) {
    const struct {
        const char* page;
        std::string first, second;
        std::string shown, shownAs437;
    } cases[] = {
        {"866", "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2", "\x8C\xAE\xE1\xAA\xA2\xA0",  //
         "Иван Петров, Москва", "êóá¡ ÅÑΓα«ó, î«ß¬óá"},
        {"852", "Pawe\x88 \xBD\xA2\x88\x86", "\x9D\xA2" "d\xAB",  //
         "Paweł Żółć, Łódź", "Paweê ╜óêå, ¥ód½"},
        {"737", "\x82\xA0\xE9\xA8\x9A\xA6\xAA \x8F\x98\xA7\x98\x9B\xE6\xA7\xA6\xAC\xA2\xA6\xAA", "\x80\x9F\xE3\xA4\x98",
         "Γιώργος Παπαδόπουλος, Αθήνα", "éáΘ¿Üª¬ Åÿºÿ¢µºª¼óª¬, Çƒπñÿ"},
        {"850", "S\x9B" "ren \x92r\x9B", "\x8Frhus, N\x91stved",  //
         "Søren Ærø, Århus, Næstved", "S¢ren Ær¢, Århus, Næstved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string record = UserRecordBytes(c.first, c.second);
        Ending own = ListRecords(record, c.page, true);
        EXPECT_EQ(own.exitCode, 0);
        EXPECT_EQ(own.out, c.shown + "\r\n");
        Ending unset = ListRecords(record, nullptr, true);
        EXPECT_EQ(unset.exitCode, 0);
        EXPECT_EQ(unset.out, c.shownAs437 + "\r\n");
    }
}

// A page is named by its number, alone or after "cp" or "ibm" in any
// letter case, as the host's locales and converters write it.
TEST(ListOnTerminal, PageNamedAsTheHostWritesIt) {
    const std::string record = UserRecordBytes("\x88\xA2\xA0\xAD", "\x8C\xAE\xE1\xAA\xA2\xA0");
    for (const char* value : {"866", "cp866", "CP866", "Cp866", "ibm866", "IBM866"}) {
        SCOPED_TRACE(value);
        Ending e = ListRecords(record, value, true);
        EXPECT_EQ(e.exitCode, 0);
        EXPECT_EQ(e.out, "Иван, Москва\r\n") << Escaped(e.out, MessageBytes);
    }
}

// A value that names no page it holds: one line on standard error naming
// DOSCODEPAGE, the value and the pages accepted, then the 437 glyphs (the
// terminal shows both). An empty value is no value.
TEST(ListOnTerminal, UnknownPageNamedAnd437Used) {
    const std::string record = UserRecordBytes("\x84\x94\x81", "\xE1\xB3");
    const std::string shown = "\u00E4\u00F6\u00FC, \u00DF\u2502\r\n";
    const std::string accepted =
        ": unknown code page, showing code page 437; accepted: 437, 737, 775, 850, 852, 855, 857, 858, 860, 861, "
        "862, 863, 865, 866, 869\n";
    const struct {
        const char* value;
        std::string said;
    } cases[] = {
        {"1251", "userlist: warning: DOSCODEPAGE=1251" + accepted},
        {"cp1251", "userlist: warning: DOSCODEPAGE=cp1251" + accepted},
        {"0866", "userlist: warning: DOSCODEPAGE=0866" + accepted},
        {"cp0866", "userlist: warning: DOSCODEPAGE=cp0866" + accepted},
        {"866 ", "userlist: warning: DOSCODEPAGE=866 " + accepted},
        {"cp", "userlist: warning: DOSCODEPAGE=cp" + accepted},
        {"utf8", "userlist: warning: DOSCODEPAGE=utf8" + accepted},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Ending e = ListRecords(record, c.value, true);
        EXPECT_EQ(e.exitCode, 0);
        EXPECT_EQ(e.out, c.said + shown) << Escaped(e.out, MessageBytes);
    }
}

}  // namespace
