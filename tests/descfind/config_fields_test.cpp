// The configuration line's fields: ExtractWord, DigitsValue and the column
// rule, as tables of line and expected result.
#include <gtest/gtest.h>

#include <string>

#include "config_fields.h"
#include "text_view.h"

namespace {

struct WordCase {
    std::string line;
    int n;
    std::string word;
};

const WordCase WordCases[] = {
    {"C:\\L.LST 1 14", 1, "C:\\L.LST"},
    {"C:\\L.LST 1 14", 2, "1"},
    {"C:\\L.LST 1 14", 3, "14"},
    {"C:\\L.LST 1 14", 0, ""},
    {"C:\\L.LST 1 14", 4, ""},
    {"C:\\L.LST 1 14 OLD", 4, "OLD"},
    {"  C:\\L.LST", 1, "C:\\L.LST"},
    {"  C:\\L.LST", 2, ""},
    {"\tC:\\L.LST 1 14", 1, "C:\\L.LST"},
    {"\tC:\\L.LST 1 14", 3, "14"},
    // Tabs do not end a word: three words joined by tabs are one.
    {"C:\\L.LST\t1\t14", 1, "C:\\L.LST\t1\t14"},
    {"C:\\L.LST\t1\t14", 2, ""},
    // Tabs and blanks in front of a later word are skipped alike.
    {"A \t 5 \t\t7", 2, "5"},
    {"A \t 5 \t\t7", 3, "7"},
    {"  ;C:\\L.LST", 1, ";C:\\L.LST"},
    {"   ", 1, ""},
    {"", 1, ""},
    {std::string(100, 'x') + " 5", 1, std::string(80, 'x')},
    // Only the word asked for is cut: the walk uses the full first word.
    {std::string(100, 'x') + " 5", 2, "5"},
    {std::string(254, 'y') + "z", 1, std::string(80, 'y')},
};

TEST(ExtractWord, Table) {
    for (const WordCase& c : WordCases) {
        EXPECT_EQ(S(ExtractWord(T(c.line), static_cast<uint8_t>(c.n))), c.word) << "line '" << c.line << "' n " << c.n;
    }
}

TEST(ExtractWord, LeavesLineUnchanged) {
    std::string line = " a b ";
    std::string copy = line;
    ExtractWord(T(line), 2);
    EXPECT_EQ(line, copy);
}

struct DigitsCase {
    std::string text;
    int32_t value;
};

const DigitsCase DigitsCases[] = {
    {"", 0},
    {"abc", 0},
    {"14", 14},
    {"col5", 5},
    {"desc=30", 30},
    {"-3", 3},
    {"1.5", 15},
    {"0012", 12},
    {" 1 2 ", 12},
    {"\t7", 7},
    {"2147483647", 2147483647},
    {"2147483648", 0},
    {"99999999999", 0},
    {"$1f", 1},
    {"0", 0},
};

TEST(DigitsValue, Table) {
    for (const DigitsCase& c : DigitsCases) EXPECT_EQ(DigitsValue(T(c.text)), c.value) << "text '" << c.text << "'";
}

struct ColumnCase {
    std::string word;
    int column;
};

const ColumnCase ColumnCases[] = {
    {"", 1},       {"x", 1},     {"0", 1},     {"1", 1},   {"14", 14},  {"255", 255},
    {"256", 1},    {"257", 1},   {"300", 44},  {"col5", 5}, {"desc=30", 30},
    {"99999999999", 1},          {"2147483647", 255},
};

TEST(ColumnOf, LowEightBitsAndZeroBecomesOne) {
    for (const ColumnCase& c : ColumnCases) EXPECT_EQ(ColumnOf(T(c.word)), c.column) << "word '" << c.word << "'";
}

struct CommentCase {
    std::string line;
    bool comment;
};

const CommentCase CommentCases[] = {
    {"", true},          {";x", true},       {"%x", true},      {";", true},
    {" ;x", false},      {"\t;x", false},    {"x;", false},     {"   ", false},
};

TEST(IsCommentLine, OnlyTheFirstColumnCounts) {
    for (const CommentCase& c : CommentCases) EXPECT_EQ(IsCommentLine(T(c.line)), c.comment) << "line '" << c.line << "'";
}

}  // namespace
