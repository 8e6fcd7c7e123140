// Bounded strings and number texts: the edge cases that catch cut, position
// and 32-bit limit faults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bounded_string.h"
#include "numbers.h"
#include "shown_names.h"
#include "text_view.h"

namespace {

// Twenty letters go into room for twelve, so the last eight are dropped without any error.
TEST(BoundedStringTest, AssignmentCutsAtCapacity) {
    BoundedString<12> target;
    Assign(target, "abcdefghijklmnopqrst");
    EXPECT_EQ(S(target.View()), "abcdefghijkl");
}

// The one bounded append behind Append and the platform's lines and paths:
// what fits is added, the rest cut, and no byte past the capacity touched.
struct AppendCase { const char* start; int capacity; Text source; const char* expected; };
// A negative length adds nothing, just as length 0 does with a null pointer, and capacity 0 leaves
// no room at all. With "abc" and capacity 6 there are three free bytes, so "defg" loses its g.
const AppendCase appendCases[] = {
    {"abc", 6, Text{"de", 2}, "abcde"},   {"abc", 6, Text{"defg", 4}, "abcdef"},
    {"abcdef", 6, Text{"g", 1}, "abcdef"}, {"", 6, Text{nullptr, 0}, ""},
    {"ab", 6, Text{"xyz", -1}, "ab"},     {"", 0, Text{"x", 1}, ""},
};

TEST(BoundedStringTest, AppendBytesCutsAtCapacity) {
    for (const auto& c : appendCases) {
        char chars[8];
        // The filler makes a stray write visible in the bytes after the capacity.
        std::memset(chars, '#', sizeof chars);
        int length = static_cast<int>(std::strlen(c.start));
        std::memcpy(chars, c.start, static_cast<size_t>(length));
        int n = AppendBytes(chars, length, c.capacity, c.source);
        EXPECT_EQ(std::string(chars, static_cast<size_t>(n)), c.expected) << c.start << " + " << c.capacity;
        // Bytes between the new length and the capacity are not checked: "abc" plus "de" gives
        // length 5 of 6, so only bytes 6 and 7 must still be '#'.
        for (int i = c.capacity > n ? c.capacity : n; i < static_cast<int>(sizeof chars); ++i)
            EXPECT_EQ(chars[i], '#') << c.start << ": byte " << i << " past the capacity";
    }
}

// The same append says when it cut, and a chain of appends keeps saying so:
// a path built of pieces knows whether it stayed whole.
TEST(BoundedStringTest, AppendBytesSaysWhenItCut) {
    for (const auto& c : appendCases) {
        char chars[8];
        int length = static_cast<int>(std::strlen(c.start));
        std::memcpy(chars, c.start, static_cast<size_t>(length));
        bool cut = false;
        int n = AppendBytes(chars, length, c.capacity, c.source, cut);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.start << " + " << c.capacity;
        // An empty or negative source counts as whole, since nothing was lost. Otherwise the
        // growth must equal the source length: "abc" plus "defg" grows by 3, not 4, so a cut must
        // be reported.
        bool whole = c.source.length <= 0 || n - length == c.source.length;
        EXPECT_EQ(cut, !whole) << c.start << " + " << c.capacity;
    }
    char path[6];
    bool cut = false;
    // "/etc" takes four of the six bytes, so of "/kv" only "/k" fits. The empty append after it
    // loses nothing itself and must leave the flag set.
    int n = AppendBytes(path, 0, 6, Lit("/etc"), cut);
    n = AppendBytes(path, n, 6, Lit("/kv"), cut);
    EXPECT_TRUE(cut);
    n = AppendBytes(path, n, 6, Lit(""), cut);
    EXPECT_TRUE(cut) << "a cut stays said";
    EXPECT_EQ(std::string(path, static_cast<size_t>(n)), "/etc/k");
}

TEST(BoundedStringTest, SameIgnoringCaseFoldsAsciiLettersOnly) {
    EXPECT_TRUE(SameIgnoringCase(T("bash"), T("BASH")));
    EXPECT_TRUE(SameIgnoringCase(T(""), T("")));
    EXPECT_FALSE(SameIgnoringCase(T("bash"), T("bas")));
    EXPECT_FALSE(SameIgnoringCase(T("sh"), T("sk")));
    // E4h and C4h differ by 20h, as an ASCII letter pair does, so a fold that only masked that bit
    // would wrongly call them equal.
    EXPECT_FALSE(SameIgnoringCase(T("\xE4"), T("\xC4"))) << "letters above 7Fh keep their case";
}

// A name in a suggested command, by the one name-showing function: without
// controls in single quotes as it is (a backslash too: the word is never
// escaped again), with controls in dollar quotes where every control, byte
// of no UTF-8 sequence, quote and backslash is an octal escape, so the word
// holds no quote but its own two. Whole or not at all.
struct WordCase { std::string name; const char* word; };
// A leading dash gains "./", so the word cannot be read as an option. Escapes have three octal
// digits, which keeps the plain 1 after \233 apart from it. The split literal stops the compiler
// from reading that 1 as part of the hex escape, and the explicit length 5 keeps the leading NUL
// in the name.
const WordCase wordCases[] = {
    {"C:\\DL\\033.LST", "'C:\\DL\\033.LST'"},
    {"x\x1B[2J.LST", "$'x\\033[2J.LST'"},
    {"a\nb", "$'a\\012b'"},
    {"it's\x07\\033", "$'it\\047s\\007\\134033'"},
    {"-\x9B" "1", "$'./-\\2331'"},
    {"caf\xC3\xA9\x7F\xFF", "$'caf\xC3\xA9\\177\\377'"},
    {std::string("\0end\n", 5), "$'\\000end\\012'"},
};

TEST(ShownNames, ShellWordsCarryEveryByte) {
    for (const WordCase& c : wordCases) {
        char out[64];
        int n = ShowName(T(c.name), ShownAs::ShellWord, out, sizeof out);
        ASSERT_GT(n, 0) << c.word;
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.word);
    }
    char small[8];
    // The escaped text takes 8 bytes, and the dollar sign with two quotes makes 11, too many for
    // the buffer. The escaped form alone fills all 8, so the result needs no room for a
    // terminating NUL.
    EXPECT_EQ(ShowName(T("x\x1B[2J"), ShownAs::ShellWord, small, sizeof small), -1);
    EXPECT_EQ(ShowName(T("x\x1B[2J"), ShownAs::Escaped, small, sizeof small), 8) << "x\\033[2J: whole escapes";
}

// After 200 bytes of the first text only 55 of the second still fit.
TEST(BoundedStringTest, JoiningCutsAt255) {
    std::string a(200, 'a'), b(100, 'b');
    WorkString joined = Joined(T(a), T(b));
    EXPECT_EQ(S(joined.View()), a + std::string(55, 'b'));
}

TEST(BoundedStringTest, LoadingStoredStringKeepsStoredLength) {
    // The stored form is a length byte followed by the characters, so the text starts at index 1.
    uint8_t stored[1 + 20] = {20};
    for (int i = 1; i <= 20; ++i) stored[i] = static_cast<uint8_t>('A' + i - 1);
    EXPECT_EQ(S(Str(LoadStored(stored)).View()), "ABCDEFGHIJKLMNOPQRST");
}

struct SubRangeCase { int start, count; const char* expected; };
// Positions count from 1. A start below 1 is moved to 1 without shortening the count, so start -5
// with count 2 still gives "ab". A count running past the end is clipped, and a negative one gives
// an empty result.
const SubRangeCase subRangeCases[] = {
    {0, 3, "abc"}, {4, 255, "def"}, {7, 1, ""}, {2, -1, ""},
    {-5, 2, "ab"}, {1, 6, "abcdef"}, {6, 1, "f"}, {3, 0, ""},
};

TEST(BoundedStringTest, SubRange) {
    for (const auto& c : subRangeCases) {
        EXPECT_EQ(S(SubRange(Lit("abcdef"), c.start, c.count).View()), c.expected)
            << "start " << c.start << " count " << c.count;
    }
}

struct PositionCase { const char* pattern; const char* text; int expected; };
// The result is the first match counted from 1, with 0 for none: "an" is found at 2, not at its
// second place, 4. An empty pattern is never found, even in an empty text, and case matters.
const PositionCase positionCases[] = {
    {"", "abc", 0}, {"", "", 0}, {"abc", "ab", 0}, {"an", "banana", 2}, {"A", "banana", 0},
    {"na", "banana", 3}, {"banana", "banana", 1}, {"aa", "banana", 0}, {"a", "xxxa", 4},
};

TEST(BoundedStringTest, PositionOf) {
    for (const auto& c : positionCases) {
        EXPECT_EQ(PositionOf(Lit(c.pattern), Lit(c.text)), c.expected) << c.pattern << " in " << c.text;
    }
}

struct DeleteCase { int start, count; const char* expected; };
// Unlike SubRange, a start of 0 is not moved to 1: nothing is deleted. A count past the end
// deletes only what is there.
const DeleteCase deleteCases[] = {
    {3, 2, "abef"}, {5, 10, "abcd"}, {0, 2, "abcdef"}, {7, 1, "abcdef"}, {1, 6, ""},
    {2, 0, "abcdef"}, {2, -3, "abcdef"}, {1, 1000, ""}, {256, 1, "abcdef"}, {6, 1, "abcde"},
};

TEST(BoundedStringTest, DeleteRange) {
    for (const auto& c : deleteCases) {
        WorkString s = Str(Lit("abcdef"));
        DeleteRange(s, c.start, c.count);
        EXPECT_EQ(S(s.View()), c.expected) << "start " << c.start << " count " << c.count;
    }
}

TEST(BoundedStringTest, DeleteRangeOnFull255String) {
    std::string full(255, 'x');
    // The distinct last byte shows that the tail was moved to the front, not that the string was
    // merely shortened.
    full[254] = 'y';
    WorkString s = Str(T(full));
    DeleteRange(s, 1, 254);
    EXPECT_EQ(S(s.View()), "y");
}

TEST(BoundedStringTest, UpperCharChangesOnlyAsciiLetters) {
    // The counter is an int because an 8-bit one could never reach 256 and end the loop.
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        char expected = (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : c;
        EXPECT_EQ(UpperChar(c), expected) << "byte " << b;
    }
}

TEST(UpperCase, AsciiLettersOnly) {
    EXPECT_EQ(S(UpperCase(T("foo.zip"))), "FOO.ZIP");
    // The backquote and the opening brace are the direct neighbours of a and z, so a range check
    // off by one at either end shows here.
    EXPECT_EQ(S(UpperCase(T("a{z}~`@"))), "A{Z}~`@");
    EXPECT_EQ(S(UpperCase(T("\x84x\x94"))), "\x84X\x94");
    EXPECT_EQ(S(UpperCase(T(""))), "");
}

TEST(PadRight, Table) {
    EXPECT_EQ(S(PadRight(T("README"), 13)), "README       ");
    EXPECT_EQ(S(PadRight(T("ABCDEFGH.EXT"), 13)), "ABCDEFGH.EXT ");
    // The width is a minimum: longer text comes back uncut.
    EXPECT_EQ(S(PadRight(T(std::string(20, 'x')), 13)), std::string(20, 'x'));
    EXPECT_EQ(S(PadRight(T(""), 3)), "   ");
}

TEST(BoundedStringTest, FillBytesSetsCountBytesAndNoMore) {
    char area[] = "abcdef";
    FillBytes(area + 1, 3, 'x');
    EXPECT_STREQ(area, "axxxef");
    FillBytes(area, 0, 'y');  // count 0 does nothing
    EXPECT_STREQ(area, "axxxef");
}

TEST(BoundedStringTest, MoveBytesOverlapsBothWays) {
    char up[] = "abcdef", down[] = "abcdef";
    // The source comes first, then the destination. Copying this pair from the front would
    // overwrite c and d before they are read and give "ababab"; the second pair breaks in the same
    // way when copied from the back.
    MoveBytes(up, up + 2, 4);
    MoveBytes(down + 2, down, 4);
    EXPECT_STREQ(up, "ababcd");
    EXPECT_STREQ(down, "cdefef");
}

struct NumberTextCase { int32_t value; int width; int capacity; const char* expected; };
// Capacity wins over width: 7 at width 20 in five bytes keeps its digit and gets only four blanks.
// Digits that do not fit are cut from the right, as in "-2147". The lowest value is written as a
// subtraction because 2147483648 does not fit a 32-bit int.
const NumberTextCase numberTextCases[] = {
    {0, 0, 255, "0"}, {-1, 0, 255, "-1"}, {42, 5, 255, "   42"},
    {2147483647, 0, 11, "2147483647"}, {-2147483647 - 1, 0, 11, "-2147483648"},
    {-2147483647 - 1, 0, 5, "-2147"}, {7, 20, 5, "    7"}, {123, -4, 255, "123"}, {123, 2, 255, "123"},
};

TEST(NumbersTest, NumberText) {
    for (const auto& c : numberTextCases) {
        char chars[255];
        uint8_t length = 0;
        // The bytes carry no terminator, so the text is rebuilt from the returned length.
        NumberTextBytes(c.value, c.width, chars, length, c.capacity);
        EXPECT_EQ(std::string(chars, length), c.expected) << c.value << " width " << c.width;
    }
}

struct NumberValueCase { const char* text; int32_t value; int errorPosition; };
// The error position counts from 1, is 0 on success, and comes with value 0 on failure. Text that
// ends too early fails one past its end, as "+" does at 2. "2147483648" also fails past its end,
// at 11, but "2684354560" already fails at its tenth digit. Hex digits may fill all 32 bits, so
// "$FFFFFFFF" is -1. Leading blanks are skipped, while a tab or a trailing blank is an error.
const NumberValueCase numberValueCases[] = {
    {"  12", 12, 0}, {"0012", 12, 0}, {"-2147483648", -2147483647 - 1, 0}, {"2147483647", 2147483647, 0},
    {"2147483648", 0, 11}, {"-2147483649", 0, 12}, {"4294967296", 0, 10}, {"12 ", 0, 3},
    {"\t5", 0, 1}, {"", 0, 1}, {"   ", 0, 4}, {"+", 0, 2}, {"-", 0, 2}, {"$", 0, 2},
    {"$1f", 31, 0}, {"-$10", -16, 0}, {"$FFFFFFFF", -1, 0}, {"$80000000", -2147483647 - 1, 0},
    {"$100000000", 0, 10}, {"0x10", 0, 2}, {"+7", 7, 0}, {"- 7", 0, 2},
    {"000000000000000000042", 42, 0}, {"268435456", 268435456, 0}, {"2684354560", 0, 10},
    {"$0FFFFFFFF", -1, 0}, {"$g", 0, 2}, {"1$", 0, 2},
};

TEST(NumbersTest, NumberValue) {
    for (const auto& c : numberValueCases) {
        NumberResult r = NumberValue(Lit(c.text));
        EXPECT_EQ(r.value, c.value) << "'" << c.text << "'";
        EXPECT_EQ(r.errorPosition, c.errorPosition) << "'" << c.text << "'";
    }
}

}  // namespace
