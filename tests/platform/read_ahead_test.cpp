// The fills of a line file (DosReadInPlace): the same bytes in the same
// counts as DosRead of the same size gives, with the host's read-ahead of a
// disk file opened for reading only, and without it for everything else;
// the handle's file pointer as the fills left it for any other read or move.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform.h"
#include "scratch_dir.h"
#include "text_view.h"

namespace {

std::string Numbered(size_t size) {
    std::string bytes;
    for (size_t i = 0; bytes.size() < size; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    bytes.resize(size);
    return bytes;
}

// list.txt in the directory, of size numbered bytes; its text returned.
std::string NumberedList(ScratchDir& dir, size_t size) {
    std::string text = Numbered(size);
    dir.Write("list.txt", text);
    return text;
}

int32_t Opened(const std::string& path, uint8_t access = AccessReadOnly) {
    int32_t handle = -1;
    EXPECT_EQ(DosOpen(T(path), access, handle), 0) << path;
    return handle;
}

struct Fill {
    std::string bytes;
    bool inBuffer;
};

Fill NextFill(int32_t handle, char* buffer, uint16_t count) {
    const char* bytes = nullptr;
    uint16_t delivered = 0;
    EXPECT_EQ(DosReadInPlace(handle, buffer, count, bytes, delivered), 0);
    return Fill{std::string(bytes, delivered), bytes == buffer};
}

// Every fill of the file up to the end's (no bytes), and how many of those
// with bytes had them in the buffer.
std::vector<std::string> AllFills(int32_t handle, char* buffer, uint16_t count, int& inBuffer) {
    std::vector<std::string> fills;
    inBuffer = 0;
    for (;;) {
        Fill fill = NextFill(handle, buffer, count);
        fills.push_back(fill.bytes);
        if (fill.bytes.empty()) return fills;
        inBuffer += fill.inBuffer ? 1 : 0;
    }
}

std::vector<std::string> AllReads(int32_t handle, char* buffer, uint16_t count) {
    std::vector<std::string> reads;
    for (;;) {
        uint16_t delivered = 0;
        EXPECT_EQ(DosRead(handle, buffer, count, delivered), 0);
        reads.emplace_back(buffer, delivered);
        if (delivered == 0) return reads;
    }
}

// A list's fills (16384 to 32768 bytes) of a disk file: DosRead's pieces,
// none in the buffer (the read-ahead holds them); small fills as DosRead's,
// in the buffer.
TEST(ReadAhead, FillsAreTheReadsOfTheirSize) {
    ScratchDir dir;
    static char buffer[32768];
    for (size_t size : {0ul, 1ul, 16384ul, 65535ul, 65536ul, 65537ul, 100000ul, 300001ul}) {
        dir.Write("list.txt", Numbered(size));
        for (uint16_t count : {uint16_t{1024}, uint16_t{16384}, uint16_t{20000}, uint16_t{32767}, uint16_t{32768}}) {
            std::string where = std::to_string(size) + " bytes in fills of " + std::to_string(count);
            int32_t reading = Opened(dir.At("list.txt"));
            std::vector<std::string> expected = AllReads(reading, buffer, count);
            DosClose(reading);
            int32_t filling = Opened(dir.At("list.txt"));
            int inBuffer = 0;
            EXPECT_EQ(AllFills(filling, buffer, count, inBuffer), expected) << where;
            EXPECT_EQ(inBuffer, count < 16384 ? static_cast<int>(expected.size()) - 1 : 0) << where;
            DosClose(filling);
        }
    }
}

// A read or a move of the handle after some fills starts where the fills
// stopped, not where the host's read-ahead stopped.
TEST(ReadAhead, OtherReadsAndMovesStartWhereTheFillsStopped) {
    ScratchDir dir;
    std::string text = NumberedList(dir, 200000);
    static char buffer[32768];
    char block[100];

    int32_t handle = Opened(dir.At("list.txt"));
    EXPECT_EQ(NextFill(handle, buffer, 32768).bytes, text.substr(0, 32768));
    uint32_t position = 0;
    ASSERT_EQ(DosSeek(handle, 0, SeekFrom::Current, position), 0);
    EXPECT_EQ(position, 32768u);
    DosClose(handle);

    handle = Opened(dir.At("list.txt"));
    NextFill(handle, buffer, 32768);
    uint32_t delivered = 0;
    ASSERT_EQ(DosReadBlock(handle, block, sizeof block, delivered), 0);
    EXPECT_EQ(std::string(block, delivered), text.substr(32768, sizeof block));
    EXPECT_EQ(NextFill(handle, buffer, 32768).bytes, text.substr(32768 + sizeof block, 32768));
    ASSERT_EQ(DosSeek(handle, -5, SeekFrom::Current, position), 0);
    EXPECT_EQ(position, 2 * 32768u + sizeof block - 5);
    EXPECT_EQ(NextFill(handle, buffer, 32768).bytes, text.substr(position, 32768));
    DosClose(handle);
}

// Two lists filled by turns: one has the read-ahead, the other its own
// reads, and each gets its own bytes; a handle closed and given out again
// for another file shows that file's bytes.
TEST(ReadAhead, EachHandleGetsItsOwnBytes) {
    ScratchDir dir;
    std::string first = Numbered(150000);
    std::string second = std::string(150000, 'x');
    dir.Write("first.txt", first);
    dir.Write("second.txt", second);
    static char a[32768];
    static char b[32768];
    int32_t one = Opened(dir.At("first.txt"));
    int32_t two = Opened(dir.At("second.txt"));
    for (size_t at = 0; at < 150000; at += 32768) {
        EXPECT_EQ(NextFill(one, a, 32768).bytes, first.substr(at, 32768)) << at;
        EXPECT_EQ(NextFill(two, b, 32768).bytes, second.substr(at, 32768)) << at;
    }
    NextFill(one, a, 32768);
    DosClose(one);
    DosClose(two);
    int32_t again = Opened(dir.At("second.txt"));
    EXPECT_EQ(again, one);  // the lowest free handle: the one closed first
    EXPECT_EQ(NextFill(again, a, 32768).bytes, second.substr(0, 32768));
    DosClose(again);
}

// No read-ahead where the file pointer means more than the next fill's
// place, or where a read gives what is there now: a file opened for writing
// too (the next write lands after the bytes the fills took), and a pipe.
TEST(ReadAhead, NoneForAFileOpenForWritingOrAPipe) {
    ScratchDir dir;
    std::string text = NumberedList(dir, 100000);
    static char buffer[32768];
    int32_t handle = Opened(dir.At("list.txt"), AccessReadWrite);
    Fill fill = NextFill(handle, buffer, 32768);
    EXPECT_EQ(fill.bytes, text.substr(0, 32768));
    EXPECT_TRUE(fill.inBuffer);
    uint16_t taken = 0;
    ASSERT_EQ(DosWrite(handle, "WRITTEN", 7, taken), 0);
    DosClose(handle);
    EXPECT_EQ(dir.Read("list.txt"), text.substr(0, 32768) + "WRITTEN" + text.substr(32768 + 7));

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int32_t readEnd = fcntl(ends[0], F_DUPFD, 5);
    close(ends[0]);
    ASSERT_EQ(write(ends[1], "a few bytes\r\n", 13), 13);
    close(ends[1]);
    fill = NextFill(readEnd, buffer, 32768);
    EXPECT_EQ(fill.bytes, "a few bytes\r\n");
    EXPECT_TRUE(fill.inBuffer);
    EXPECT_EQ(NextFill(readEnd, buffer, 32768).bytes, "");
    DosClose(readEnd);
}

// A failed fill is DosRead's failure, and fills no bytes: a handle that is
// not open, a directory, and a handle whose host file went away after the
// read-ahead took it.
TEST(ReadAhead, AFailedFillIsTheReadsFailure) {
    static char buffer[32768];
    const char* bytes = nullptr;
    uint16_t delivered = 7;
    uint16_t got = 0;
    EXPECT_EQ(DosReadInPlace(999, buffer, 32768, bytes, delivered), 6);
    EXPECT_EQ(delivered, 0);

    ScratchDir dir;
    dir.Write("sub/x", "");
    int fd = open(dir.At("sub").c_str(), O_RDONLY | O_DIRECTORY);
    int32_t directory = fcntl(fd, F_DUPFD, 5);
    close(fd);
    uint16_t readCode = DosRead(directory, buffer, 32768, got);
    EXPECT_EQ(readCode, 5);
    EXPECT_EQ(DosReadInPlace(directory, buffer, 32768, bytes, delivered), readCode);
    EXPECT_EQ(delivered, 0);
    DosClose(directory);

    dir.Write("list.txt", Numbered(100000));
    int32_t handle = Opened(dir.At("list.txt"));
    NextFill(handle, buffer, 32768);
    NextFill(handle, buffer, 32768);  // the read-ahead is used up
    close(handle);
    delivered = 7;
    EXPECT_EQ(DosReadInPlace(handle, buffer, 32768, bytes, delivered), 6);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(DosRead(handle, buffer, 32768, got), 6);
    DosClose(handle);
}

}  // namespace
