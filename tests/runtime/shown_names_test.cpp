// Names as standard error shows them: control bytes escaped so a line stays
// one line, and a path in a suggested command quoted as one shell word.
#include <gtest/gtest.h>

#include <string>

#include "diagnostic_lines.h"
#include "shown_names.h"
#include "program_run.h"

namespace {

std::string Shown(const std::string& name) {
    char out[256];
    int n = EscapeControls(name.data(), static_cast<int>(name.size()), out, sizeof out);
    return std::string(out, static_cast<size_t>(n));
}

// How a reader takes a shown name back: a backslash and three octal digits
// are one byte, everything else is itself.
std::string ReadBack(const std::string& shown) {
    auto octal = [&shown](size_t at) { return at < shown.size() && shown[at] >= '0' && shown[at] <= '7'; };
    std::string name;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            name += static_cast<char>((shown[i + 1] - '0') * 64 + (shown[i + 2] - '0') * 8 + (shown[i + 3] - '0'));
            i += 3;
        } else {
            name += shown[i];
        }
    }
    return name;
}

struct EscapeCase {
    std::string name;
    std::string shown;
    bool controls;
};

const EscapeCase EscapeCases[] = {
    {"plain/NAME.LST", "plain/NAME.LST", false},
    {"x\x1B[2Jy", "x\\033[2Jy", true},                          // ESC: no screen clear
    {"a\nb\rc\td", "a\\012b\\015c\\011d", true},                 // no second line, no return
    {std::string("\x07\x08\x7F\x00z", 5), "\\007\\010\\177\\000z", true},
    {"\xC2\x9B" "31m", "\\302\\23331m", true},                   // C1 CSI as UTF-8
    {"\x9B" "31m", "\\23331m", true},                             // C1 CSI as a lone byte
    {"\xE2\x9B", "\xE2\\233", true},                              // a cut sequence: its C1 byte
    {"caf\xC3\xA9 \xE2\x94\x82 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x94\x82 \xF0\x9F\x98\x80", false},  // letters pass
    {"\xC2\xA0\xFF", "\xC2\xA0\xFF", false},                       // no control, valid or not
    {"C:\\DL\\FILES.LST", "C:\\DL\\FILES.LST", false},             // a DOS path's backslashes plain
    {"C:\\DL\x1B.LST", "C:\\DL\\033.LST", true},                    // and beside an escape too
    {"C:\\DL\\033.LST", "C:\\DL\\134033.LST", false},              // the text \033 is not ESC
    {"\\033\x1B", "\\134033\\033", true},
    {"\\\x1B\\03", "\\\\033\\03", true},                       // no three digits: plain
};

TEST(ShownNames, ControlsAreEscapedLettersPass) {
    for (const EscapeCase& c : EscapeCases) {
        std::string shown = Shown(c.name);
        EXPECT_EQ(shown, c.shown) << Escaped(c.name);
        EXPECT_FALSE(HoldsControlByte(shown)) << Escaped(shown);
        EXPECT_EQ(ReadBack(shown), c.name) << Escaped(shown);
        EXPECT_EQ(HoldsControls(c.name.data(), static_cast<int>(c.name.size())), c.controls) << Escaped(c.name);
    }
}

// Every name, made of the bytes that escapes are made of, reads back as
// itself: no two names are shown alike.
TEST(ShownNames, EveryShownNameReadsBackOneWay) {
    const char alphabet[] = {'\\', '0', '1', '3', '7', '8', 'A', '\x1B', '\x7F', '\xC2', '\x9B', '\xE2'};
    uint32_t seed = 1216;
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        for (int n = static_cast<int>(seed % 9); n > 0; --n) {
            seed = seed * 1103515245u + 12345u;
            name += alphabet[(seed >> 16) % sizeof alphabet];
        }
        seed = seed * 1103515245u + 12345u;
        EXPECT_EQ(ReadBack(Shown(name)), name) << Escaped(name);
    }
}

TEST(ShownNames, OnlyWholeEscapesFit) {
    char out[6];
    EXPECT_EQ(EscapeControls("ab\x1B", 3, out, 5), 2);  // "\033" needs four more
    EXPECT_EQ(EscapeControls("ab\x1B", 3, out, 6), 6);
}

struct QuoteCase {
    std::string path;
    std::string word;  // as the shell reads it back: the path itself
};

const QuoteCase QuoteCases[] = {
    {"u.lst", "'u.lst'"},
    {"/home/sysop/My BBS/descfind.cfg", "'/home/sysop/My BBS/descfind.cfg'"},
    {"L`touch${IFS}x`.LST", "'L`touch${IFS}x`.LST'"},
    {"it's.LST", "'it'\\''s.LST'"},
    {"-n.LST", "'./-n.LST'"},   // no option
    {"/x/-n.LST", "'/x/-n.LST'"},
    {"", "''"},
};

TEST(ShownNames, PathsAreOneShellWord) {
    for (const QuoteCase& c : QuoteCases) {
        char out[128];
        int n = QuoteShellWord(c.path.data(), static_cast<int>(c.path.size()), out, sizeof out);
        ASSERT_GT(n, 0) << c.path;
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.word);
    }
    char small[4];
    EXPECT_EQ(QuoteShellWord("abcd", 4, small, sizeof small), -1);
}

}  // namespace
