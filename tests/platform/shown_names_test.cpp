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

struct EscapeCase {
    std::string name;
    std::string shown;
};

const EscapeCase EscapeCases[] = {
    {"plain/NAME.LST", "plain/NAME.LST"},
    {"x\x1B[2Jy", "x\\033[2Jy"},                          // ESC: no screen clear
    {"a\nb\rc\td", "a\\012b\\015c\\011d"},                 // no second line, no return
    {std::string("\x07\x08\x7F\x00z", 5), "\\007\\010\\177\\000z"},
    {"\xC2\x9B" "31m", "\\302\\23331m"},                   // C1 CSI as UTF-8
    {"\x9B" "31m", "\\23331m"},                             // C1 CSI as a lone byte
    {"\xE2\x9B", "\xE2\\233"},                              // a cut sequence: its C1 byte
    {"caf\xC3\xA9 \xE2\x94\x82 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x94\x82 \xF0\x9F\x98\x80"},  // letters pass
    {"\xC2\xA0\xFF", "\xC2\xA0\xFF"},                       // no control, valid or not
    {"C:\\DL\\033.LST", "C:\\DL\\033.LST"},                 // no control: backslashes plain
    {"\\033\x1B", "\\134033\\033"},                        // with one: the text \033 is not ESC
};

TEST(ShownNames, ControlsAreEscapedLettersPass) {
    for (const EscapeCase& c : EscapeCases) {
        std::string shown = Shown(c.name);
        EXPECT_EQ(shown, c.shown) << Escaped(c.name);
        EXPECT_FALSE(HoldsControlByte(shown)) << Escaped(shown);
        EXPECT_EQ(HoldsControls(c.name.data(), static_cast<int>(c.name.size())), c.name != c.shown) << Escaped(c.name);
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
