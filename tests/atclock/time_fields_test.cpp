// ParseNumber, ZeroPad and the target read from the time argument, as tables.
#include <gtest/gtest.h>

#include <string>

#include "time_fields.h"
#include "text_view.h"

namespace {

struct ParseCase {
    std::string text;
    int16_t expected;
};

const ParseCase ParseCases[] = {
    {"07", 7},
    {"$A", 10},
    {"$a", 10},
    {"-5", -5},
    {"+9", 9},
    {" 3", 3},          // leading blanks are passed over
    {"3:", 0},          // a character after the number
    {"3 ", 0},          // a trailing blank too
    {"x", 0},
    {"-", 0},
    {"$", 0},
    {"", 0},
    {"\t5", 0},         // a tab is not a blank
    {"0x10", 0},
    {"65535", -1},      // low 16 bits, no range test
    {"65536", 0},
    {"$10005", 5},
    {"32768", -32768},
    {"-32769", 32767},
    {"2147483648", 0},  // beyond 32 bits: the reading fails
};

TEST(ParseNumber, Table) {
    for (const ParseCase& c : ParseCases)
        EXPECT_EQ(ParseNumber(T(c.text)), c.expected) << "text '" << c.text << "'";
}

struct PadCase {
    int32_t value;
    int width;
    std::string expected;
};

const PadCase PadCases[] = {
    {7, 2, "07"},
    {23, 2, "23"},
    {0, 2, "00"},
    {59, 2, "59"},
    {123, 2, "?3"},
    {-5, 3, "0-5"},
    {-5, 2, "-5"},
    {-15, 2, "?5"},
    {5, 0, "?"},
    {0, 0, "?"},
    {12, 1, "?"},
    {7, 1, "7"},
    {42, 11, "00000000042"},
    {-2147483647 - 1, 11, "-2147483648"},
    {-2147483647 - 1, 10, "?147483648"},
    {2147483647, 11, "02147483647"},
};

TEST(ZeroPad, Table) {
    for (const PadCase& c : PadCases) {
        WorkString padded = ZeroPad(c.value, c.width);
        EXPECT_EQ(std::string(padded.chars, padded.Length()), c.expected)
            << "ZeroPad(" << c.value << ", " << c.width << ")";
    }
}

struct TargetCase {
    std::string argument;
    int16_t hour;
    int16_t minute;
};

// Characters 1-2 are the hour and 4-5 the minute; character 3 is not examined.
const TargetCase TargetCases[] = {
    {"03:00", 3, 0},
    {"0300", 3, 0},     // characters 4-5 are just "0"
    {"0330", 3, 0},     // not 03:30
    {"03.30", 3, 30},
    {"03-30", 3, 30},
    {"3:00", 0, 0},     // "3:" is no number
    {"$A:05", 10, 5},
    {"3:15", 0, 5},     // "3:" and "5"
    {"23:59", 23, 59},
    {"", 0, 0},
    {"7", 7, 0},
    {"12:3", 12, 3},
    {"12:345", 12, 34},
    {"25:00", 25, 0},   // never on the clock: the wait lasts until Escape
    {"12:60", 12, 60},
    {"-1:00", -1, 0},
    {"$F:$F", 15, 15},
    {"ab:cd", 0, 0},
};

TEST(TargetTimeOf, Table) {
    for (const TargetCase& c : TargetCases) {
        TargetTime target = TargetTimeOf(T(c.argument));
        EXPECT_EQ(target.hour, c.hour) << "argument '" << c.argument << "'";
        EXPECT_EQ(target.minute, c.minute) << "argument '" << c.argument << "'";
    }
}

}  // namespace
