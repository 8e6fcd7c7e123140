// The listing line built from one user record: both stored strings as their
// length bytes say, joined by ", " and cut at 255 characters.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "user_file_bytes.h"
#include "user_record.h"

namespace {

struct LineCase {
    const char* name;
    std::string record;
    std::string line;
};

std::string Bytes1To(size_t count, const std::string& record) { return record.substr(1, count); }

// A record whose bytes 1-306 are all different, so a misplaced byte shows.
std::string Patterned() {
    std::string r(RecordBytes, '\0');
    for (size_t i = 1; i < RecordBytes; ++i) r[i] = static_cast<char>('!' + i % 90);
    r[0] = 3;
    r[51] = 4;
    return r;
}

// The patterned record with both length bytes set: the line is its bytes as
// the lengths say, whatever lies around them.
LineCase WithLengths(const char* name, int first, int second) {
    std::string r = Patterned();
    r[0] = static_cast<char>(first);
    r[51] = static_cast<char>(second);
    return {name, r, (r.substr(1, static_cast<size_t>(first)) + ", " + r.substr(52, static_cast<size_t>(second))).substr(0, 255)};
}

std::vector<LineCase> Cases() {
    std::string damaged = WithFirstLength(UserRecordBytes("Ann", "Lee"), 60);
    std::string longest = WithFirstLength(Patterned(), 255);
    return {
        {"ZeroRecord", std::string(RecordBytes, '\0'), ", "},
        {"TwoTexts", UserRecordBytes("Ann Smith", "Boston, MA", 'z'), "Ann Smith, Boston, MA"},
        {"BytesBehindLengthsIgnored", Patterned(), Patterned().substr(1, 3) + ", " + Patterned().substr(52, 4)},
        {"EmptyFirst", UserRecordBytes("", "Lee"), ", Lee"},
        {"EmptySecond", UserRecordBytes("Ann", ""), "Ann, "},
        {"CutAt255", UserRecordBytes(std::string(50, 'a'), std::string(210, 'b')),
         std::string(50, 'a') + ", " + std::string(203, 'b')},
        {"FirstFullSecondLongest", UserRecordBytes(std::string(50, 'a'), std::string(255, 'b')),
         std::string(50, 'a') + ", " + std::string(203, 'b')},
        {"EmptyFirstSecondLongest", UserRecordBytes("", std::string(255, 'b')), ", " + std::string(253, 'b')},
        {"FitsExactly", UserRecordBytes(std::string(50, 'a'), std::string(203, 'b')),
         std::string(50, 'a') + ", " + std::string(203, 'b')},
        // A damaged FirstText length reaches into SecondText's own bytes.
        {"FirstLengthAbove50", damaged, Bytes1To(60, damaged) + ", Lee"},
        {"FirstLength255", longest, Bytes1To(255, longest)},
        // Texts of under 64 characters are copied by whole chunks of 64.
        WithLengths("BothOneUnderTheChunk", 63, 63),
        WithLengths("FirstAtTheChunk", 64, 1),
        WithLengths("SecondAtTheChunk", 0, 64),
        WithLengths("BothEmpty", 0, 0),
        {"BytesUnchanged", UserRecordBytes(std::string("\x1B[31m\r\n\x1A\xFF\x00", 11), "\x9B\x07"),
         std::string("\x1B[31m\r\n\x1A\xFF\x00", 11) + ", \x9B\x07"},
    };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class UserLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(UserLineTest, BuildsTheLine) {
    const LineCase& c = GetParam();
    UserRecord record;
    ASSERT_EQ(c.record.size(), sizeof record);
    std::memcpy(record.bytes, c.record.data(), sizeof record);
    WorkString line = UserLine(record);
    EXPECT_EQ(std::string(line.chars, line.length), c.line);
}

INSTANTIATE_TEST_SUITE_P(Records, UserLineTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
