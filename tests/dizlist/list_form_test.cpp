// dizlist's list form and its DESCRIPT.ION reader, driven directly: each
// description written by the program's writer is compared with the literal
// model (list_model.h), and DESCRIPT.ION lines with what they must give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "descript_ion.h"
#include "description_list.h"
#include "line_file.h"
#include "list_model.h"
#include "name_table.h"
#include "platform.h"
#include "scratch_dir.h"
#include "taken_names.h"
#include "text_view.h"

namespace {

// Gives the exact bytes that one WriteDescription call leaves in a fresh file, by binding,
// creating, writing and closing in that order, then reading the file back. The caller can also
// learn through wrote whether the writer says it wrote a line.
std::string Written(const std::string& name, const std::string& description, bool* wrote = nullptr) {
    ScratchDir dir;
    static LineFile out;
    // The static object outlives each call, so the state left by the previous case is zeroed
    // before a new name is bound to it.
    std::memset(&out, 0, sizeof out);
    BindName(out, T(dir.At("list")));
    CreateForWriting(out);
    bool any = WriteDescription(out, T(name), T(description));
    CloseLineFile(out);
    // Asked only after the close, so the whole sequence is done by then. A nonzero value fails the
    // test but still lets the bytes be returned and compared.
    EXPECT_EQ(TakeIoError(), 0);
    if (wrote != nullptr) *wrote = any;
    return dir.Read("list");
}

// One description and the list bytes it must give. The stored name carries its final dot when it
// has no extension, and an empty expected text means that no line may be written.
struct ListCase {
    const char* name;
    std::string stored;
    std::string description;
    std::string expected;
};

// The width of the name column: twelve characters for the longest 8.3 name and one blank. Second
// and later lines of a description begin with this in place of the name.
const std::string Blanks13(13, ' ');

// The 255 limit counts the name column, so 242 characters of text fit. Trailing blanks are taken
// off before the cut, not after it: "a", 260 blanks and "b" end in a letter, so the cut line is 13
// + 1 + 241 characters and keeps its blanks. The case with a NUL gives its lengths outright (3,
// and 13 + 3 + 2 = 18), since a plain literal would stop at the NUL.
std::vector<ListCase> ListCases() {
    std::string long300(300, 'x');
    // A different first character shows that the cut keeps the start of the line; in a run of
    // equal letters a lost beginning could not be seen.
    long300[0] = 'L';
    return {
        {"OneLine", "FOO.ZIP", "Foo utility 2.0\r\n", "FOO.ZIP      Foo utility 2.0\r\n"},
        {"NoLineEnd", "FOO.ZIP", "Foo", "FOO.ZIP      Foo\r\n"},
        {"NameWithoutExtensionKeepsItsDot", "README.", "Read me", "README.      Read me\r\n"},
        {"EightCharacterNameAndDot", "ABCDEFGH.", "x", "ABCDEFGH.    x\r\n"},
        {"TwelveCharacterName", "ABCDEFGH.ZIP", "x", "ABCDEFGH.ZIP x\r\n"},
        {"LineFeedEnds", "A.ZIP", "one\ntwo\n", "A.ZIP        one\r\n" + Blanks13 + "two\r\n"},
        {"CarriageReturnEnds", "A.ZIP", "one\rtwo\r", "A.ZIP        one\r\n" + Blanks13 + "two\r\n"},
        {"MixedEnds", "A.ZIP", "a\r\nb\nc\rd", "A.ZIP        a\r\n" + Blanks13 + "b\r\n" + Blanks13 + "c\r\n" + Blanks13 + "d\r\n"},
        {"TrailingBlanksGo", "A.ZIP", "one   \r\ntwo \r\n", "A.ZIP        one\r\n" + Blanks13 + "two\r\n"},
        {"TabsStay", "A.ZIP", "one\t\r\n", "A.ZIP        one\t\r\n"},
        {"LeadingBlanksStay", "A.ZIP", "  indented\r\n", "A.ZIP          indented\r\n"},
        {"EmptyLineInsideIsBlanks", "A.ZIP", "one\r\n\r\nthree\r\n",
         "A.ZIP        one\r\n" + Blanks13 + "\r\n" + Blanks13 + "three\r\n"},
        {"BlankLineInsideIsBlanks", "A.ZIP", "one\r\n    \r\nthree", "A.ZIP        one\r\n" + Blanks13 + "\r\n" + Blanks13 + "three\r\n"},
        {"EmptyLinesAroundDropped", "A.ZIP", "\r\n  \r\n\none\r\n\r\n \r\n\n", "A.ZIP        one\r\n"},
        {"CtrlZEndsTheText", "A.ZIP", "one\r\n\x1Atwo\r\n", "A.ZIP        one\r\n"},
        {"CtrlZInsideALine", "A.ZIP", "on\x1A" "e\r\n", "A.ZIP        on\r\n"},
        {"AnsiColourBytesKept", "A.ZIP", "\x1B[1;33mBright\x1B[0m\r\n", "A.ZIP        \x1B[1;33mBright\x1B[0m\r\n"},
        {"CodePageBytesKept", "A.ZIP", "\xC9\xCD\xBB \x84\x94\x81\r\n", "A.ZIP        \xC9\xCD\xBB \x84\x94\x81\r\n"},
        {"LongLineCutAt255", "A.ZIP", long300 + "\r\n", ("A.ZIP        " + long300).substr(0, 255) + "\r\n"},
        {"LongContinuationCutAt255", "A.ZIP", "a\r\n" + long300, "A.ZIP        a\r\n" + (Blanks13 + long300).substr(0, 255) + "\r\n"},
        {"CutLineMayEndInBlanks", "A.ZIP", "a" + std::string(260, ' ') + "b", "A.ZIP        a" + std::string(241, ' ') + "\r\n"},
        {"NulBytesKept", "A.ZIP", std::string("a\0b", 3), std::string("A.ZIP        a\0b\r\n", 18)},
        {"BlanksAloneGiveNoLine", "A.ZIP", "   \r\n \r\n", ""},
        {"EmptyGivesNoLine", "A.ZIP", "", ""},
        {"CtrlZFirstGivesNoLine", "A.ZIP", "\x1Aone", ""},
    };
}

class ListForm : public testing::TestWithParam<ListCase> {};

// The literal bytes check the program and the model at once, which matters because the end-to-end
// tests rely on the model alone for most of their archives. The returned flag must agree with
// whether there were bytes at all.
TEST_P(ListForm, WritesExactBytes) {
    const ListCase& c = GetParam();
    bool wrote = false;
    std::string got = Written(c.stored, c.description, &wrote);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(got, ModelListLines(c.stored, c.description));
    EXPECT_EQ(wrote, !c.expected.empty());
}

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Dizlist, ListForm, testing::ValuesIn(ListCases()),
                         [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Only the first of the ten lines carries the name; the other nine start with the blank column, so
// all text begins in column 14.
TEST(ListForm, TenLinesOfFortyFive) {
    std::string diz, expected;
    for (int i = 0; i < 10; ++i) {
        std::string line = "Line " + std::to_string(i) + std::string(40, '=');
        diz += line + "\r\n";
        expected += (i == 0 ? std::string("TEN.ZIP      ") : Blanks13) + line + "\r\n";
    }
    EXPECT_EQ(Written("TEN.ZIP", diz), expected);
}

// ---- DESCRIPT.ION ---------------------------------------------------------------

struct DescriptRead {
    std::string name;
    // False when a quoted name is not properly closed: the quote is left open to the line's end,
    // or other text follows the closing quote directly.
    bool whole;
    std::string text;
};

// Reads a whole DESCRIPT.ION through the reader, one entry per line, empty lines included. The
// reader is static and not cleared here, so opening it must leave nothing of the previous case
// behind.
std::vector<DescriptRead> ReadDescript(const std::string& bytes) {
    ScratchDir dir;
    dir.Write("DESCRIPT.ION", bytes);
    static DescriptReader reader;
    EXPECT_EQ(OpenDescriptIon(reader, T(dir.At("DESCRIPT.ION"))), 0);
    std::vector<DescriptRead> lines;
    static DescriptLine line;
    // The same line object is filled again on each turn, so name and text are copied into strings
    // by their lengths before the next call.
    while (NextDescriptLine(reader, line))
        lines.push_back({std::string(line.name.chars, line.name.length), line.nameWhole,
                         std::string(line.text.chars, line.text.length)});
    CloseDescriptIon(reader);
    EXPECT_EQ(TakeIoError(), 0);
    return lines;
}

struct DescriptCase {
    const char* name;
    std::string bytes;
    std::vector<DescriptRead> lines;
};

// Text is held to 242 characters, what a 255-character list line has left after its name column.
// As in the list form, blanks go only where nothing follows them: with a "y" beyond the cut, 241
// blanks stay after the "x"; without it, all 250 go.
std::vector<DescriptCase> DescriptCases() {
    std::string longText(300, 'd');
    return {
        {"PlainLines", "foo.zip Foo utility\r\nBAR.ARJ Bar\r\n", {{"foo.zip", true, "Foo utility"}, {"BAR.ARJ", true, "Bar"}}},
        {"LineFeedAndCarriageReturnEnds", "a.zip one\nb.zip two\rc.zip three", {{"a.zip", true, "one"}, {"b.zip", true, "two"}, {"c.zip", true, "three"}}},
        {"QuotedLongName", "\"My File.zip\" a long one\r\n", {{"My File.zip", true, "a long one"}}},
        {"QuotedShortName", "\"FOO.ZIP\" quoted\r\n", {{"FOO.ZIP", true, "quoted"}}},
        {"QuoteLeftOpen", "\"FOO.ZIP quoted\r\n", {{"FOO.ZIP quoted", false, ""}}},
        {"TextRightAfterQuote", "\"FOO\".ZIP x\r\n", {{"FOO", false, "ZIP x"}}},
        {"FourDosTailDropped", "foo.zip Foo\x04\xC2more data\r\n", {{"foo.zip", true, "Foo"}}},
        {"FourDosTailAfterBlanks", "foo.zip Foo   \x04tail\r\n", {{"foo.zip", true, "Foo"}}},
        {"SeveralBlanksAndTabs", "foo.zip  \t  Foo  \r\n", {{"foo.zip", true, "Foo"}}},
        {"NameAlone", "foo.zip\r\n", {{"foo.zip", true, ""}}},
        {"EmptyLine", "\r\nfoo.zip x\r\n", {{"", true, ""}, {"foo.zip", true, "x"}}},
        {"CtrlZEnds", "a.zip one\r\n\x1A" "b.zip two\r\n", {{"a.zip", true, "one"}}},
        {"LongDescriptionCut", "a.zip " + longText + "\r\n", {{"a.zip", true, longText.substr(0, 242)}}},
        {"CutLineMayEndInBlanks", "a.zip x" + std::string(250, ' ') + "y\r\n", {{"a.zip", true, "x" + std::string(241, ' ')}}},
        {"BlanksPastTheCutGo", "a.zip x" + std::string(250, ' ') + "\r\n", {{"a.zip", true, "x"}}},
    };
}

class DescriptIon : public testing::TestWithParam<DescriptCase> {};

TEST_P(DescriptIon, ReadsEachLine) {
    const DescriptCase& c = GetParam();
    std::vector<DescriptRead> got = ReadDescript(c.bytes);
    // Fatal on a mismatch, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, c.lines[i].name) << i;
        EXPECT_EQ(got[i].whole, c.lines[i].whole) << i;
        EXPECT_EQ(got[i].text, c.lines[i].text) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Dizlist, DescriptIon, testing::ValuesIn(DescriptCases()),
                         [](const testing::TestParamInfo<DescriptCase>& info) { return std::string(info.param.name); });

// The 3000 lines come to 102780 bytes, so lines are bound to lie across the ends of smaller read
// blocks. A byte lost or doubled at such a place would show in the count or in the texts compared.
TEST(DescriptIon, LinesAcrossTheReadBlocks) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        std::string n = std::to_string(i);
        bytes += "F";
        bytes += n;
        bytes += ".ZIP description number ";
        bytes += n;
        bytes += "\r\n";
    }
    std::vector<DescriptRead> got = ReadDescript(bytes);
    ASSERT_EQ(got.size(), 3000u);
    EXPECT_EQ(got[2999].name, "F2999.ZIP");
    EXPECT_EQ(got[2999].text, "description number 2999");
    EXPECT_EQ(got[1234].text, "description number 1234");
}

// ---- the taken names, looked up -----------------------------------------------

TEST(TakenNames, LookedUpAsDosReadsThem) {
    // Static, hence cleared before use. Entries are numbered from 1 in the order they are added,
    // and 0 means not found.
    static NameTable names;
    ClearNames(names);
    for (const char* n : {"A", "A-B", "FOO.ZIP", "README", "README.TXT", "Z.Z"}) AddName(names, T(n));
    const struct {
        const char* name;
        int entry;
    } cases[] = {
        {"a", 1},      {"A.", 1},       {"a-b", 2},        {"foo.zip", 3},
        {"Readme", 4}, {"README.", 4},  {"readme.txt", 5}, {"Z.Z", 6},
        {"FOO.ZI", 0}, {"FOO.ZIP.", 0}, {"", 0},           {"My File.zip", 0},
    };
    // Case does not matter, and a final dot matches only a name without an extension: "README."
    // finds entry 4, but "FOO.ZIP." finds nothing. A mere beginning such as "FOO.ZI" is no match
    // either.
    for (const auto& c : cases) EXPECT_EQ(TakenEntryOf(names, T(c.name)), c.entry) << c.name;
}

}  // namespace
