// RecordFile: binding, the opens with the file-mode setting, the end test
// that finds the size anew, whole-record reads and the close, with the
// pending codes of every misuse and failure.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform.h"
#include "record_file.h"
#include "scratch_dir.h"
#include "user_file_bytes.h"

namespace {

constexpr uint16_t Size = 512;

Text TextOf(const std::string& s) { return Text{s.data(), static_cast<int>(s.size())}; }

class RecordFileTest : public testing::Test {
protected:
    void SetUp() override { TakeIoError(); }
    void TearDown() override {
        if (file.state == RecordFileState::Open) CloseRecordFile(file);
        TakeIoError();
        FileMode = AccessReadWrite;
    }
    // Binds the file to a name in the scratch directory and opens it.
    void Open(const std::string& name, uint16_t recordSize = Size) {
        BindName(file, TextOf(dir.At(name)));
        OpenExisting(file, recordSize);
    }
    std::string Record() const { return std::string(buffer, Size); }

    ScratchDir dir;
    RecordFile file{};
    char buffer[Size * 2]{};
};

TEST_F(RecordFileTest, BindNameKeeps79CharactersAndTouchesNoCode) {
    SetIoError(7);
    BindName(file, TextOf(std::string(80, 'N')));
    EXPECT_EQ(file.nameLength, 79);
    EXPECT_EQ(std::string(file.name), std::string(79, 'N'));
    EXPECT_EQ(file.state, RecordFileState::Closed);
    EXPECT_EQ(file.handle, 0);
    EXPECT_EQ(file.recordSize, 0);
    EXPECT_EQ(TakeIoError(), 7);
}

TEST_F(RecordFileTest, BindNameEndsAtNul) {
    BindName(file, TextOf(std::string("AB\0CD", 5)));
    EXPECT_EQ(file.nameLength, 2);
    EXPECT_STREQ(file.name, "AB");
}

// Misuse of a file that is not open: the code and nothing else.
TEST_F(RecordFileTest, MisuseCodes) {
    struct Case {
        const char* what;
        bool bound;
        void (*operation)(RecordFile&, char*);
        uint16_t code;
    } cases[] = {
        {"open unnamed", false, [](RecordFile& f, char*) { OpenExisting(f, Size); }, 102},
        {"end test unnamed", false, [](RecordFile& f, char*) { EXPECT_FALSE(AtEnd(f)); }, 103},
        {"end test closed", true, [](RecordFile& f, char*) { EXPECT_FALSE(AtEnd(f)); }, 103},
        {"read closed", true, [](RecordFile& f, char* b) { ReadRecord(f, b); }, 103},
        {"close unnamed", false, [](RecordFile& f, char*) { CloseRecordFile(f); }, 103},
        {"close closed", true, [](RecordFile& f, char*) { CloseRecordFile(f); }, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordFile f{};
        if (c.bound) BindName(f, Lit("K-USERS.BBS"));
        RecordFileState before = f.state;
        std::memset(buffer, 'u', sizeof buffer);
        c.operation(f, buffer);
        EXPECT_EQ(TakeIoError(), c.code);
        EXPECT_EQ(f.state, before);
        EXPECT_EQ(buffer[0], 'u');
    }
}

// A refused open leaves the file closed with the host's code.
TEST_F(RecordFileTest, OpenFailures) {
    dir.Write("READONLY.BBS", UserRecordBytes("a", "b"));
    chmod(dir.At("READONLY.BBS").c_str(), 0444);  // refused even to root
    dir.Write("SUB/KEEP", "");
    dir.Write("FILE", "");
    struct Case {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"MISSING.BBS", 2},
        {"NODIR/K-USERS.BBS", 3},
        {"FILE/K-USERS.BBS", 3},
        {"READONLY.BBS", 5},
        {"SUB", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.name);
        EXPECT_EQ(TakeIoError(), c.code);
        EXPECT_EQ(file.state, RecordFileState::Closed);
    }
}

// The file-mode setting is the access code: read-only access opens a file
// with the read-only attribute.
TEST_F(RecordFileTest, FileModeIsTheAccessCode) {
    dir.Write("READONLY.BBS", UserRecordBytes("Ann", "Lee"));
    chmod(dir.At("READONLY.BBS").c_str(), 0444);
    FileMode = AccessReadOnly;
    Open("READONLY.BBS");
    ASSERT_EQ(TakeIoError(), 0);
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(Record(), UserRecordBytes("Ann", "Lee"));
}

TEST_F(RecordFileTest, OpenLeavesAPendingCodeAlone) {
    dir.Write("K-USERS.BBS", "");
    SetIoError(42);
    Open("K-USERS.BBS");
    EXPECT_EQ(file.state, RecordFileState::Open);
    EXPECT_EQ(file.recordSize, Size);
    EXPECT_EQ(TakeIoError(), 42);
}

TEST_F(RecordFileTest, OpenNeverShortensTheFile) {
    std::string two = NumberedRecords(2);
    dir.Write("K-USERS.BBS", two);
    Open("K-USERS.BBS");
    CloseRecordFile(file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(dir.Read("K-USERS.BBS"), two);
}

// Whole records in order; the end test is false in front of a partial
// record, whose read is code 100 with its bytes delivered.
TEST_F(RecordFileTest, ReadsWholeRecordsThenAPartialOne) {
    std::string records = NumberedRecords(2);
    dir.Write("K-USERS.BBS", records + "partial");
    Open("K-USERS.BBS");
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(AtEnd(file));
        ReadRecord(file, buffer);
        ASSERT_EQ(TakeIoError(), 0);
        EXPECT_EQ(Record(), records.substr(static_cast<size_t>(i) * Size, Size));
    }
    EXPECT_FALSE(AtEnd(file));
    std::memset(buffer, 'u', sizeof buffer);
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), 100);
    EXPECT_EQ(std::string(buffer, 8), "partialu");
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(RecordFileTest, EmptyFileIsAtEndAndAReadThereIsCode100) {
    dir.Write("K-USERS.BBS", "");
    Open("K-USERS.BBS");
    EXPECT_TRUE(AtEnd(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), 100);
}

// The end test moves nothing: the next read still gets the first record.
TEST_F(RecordFileTest, EndTestKeepsThePosition) {
    std::string records = NumberedRecords(3);
    dir.Write("K-USERS.BBS", records);
    Open("K-USERS.BBS");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(AtEnd(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(Record(), records.substr(0, Size));
}

// Records that another program appends after an end test answered true are
// found by the next end test and read.
TEST_F(RecordFileTest, FileGrowingBetweenEndTests) {
    std::string first = UserRecordBytes("Ann", "Lee");
    std::string second = UserRecordBytes("Bob", "Kay");
    dir.Write("K-USERS.BBS", first);
    Open("K-USERS.BBS");
    ReadRecord(file, buffer);
    EXPECT_TRUE(AtEnd(file));
    {
        std::ofstream writer(dir.At("K-USERS.BBS"), std::ios::binary | std::ios::app);
        writer << second;
    }
    EXPECT_FALSE(AtEnd(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(Record(), second);
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(TakeIoError(), 0);
}

// A file cut short behind the records read ends there, and records written
// after the cut are read from where the reading stands, as the host's own
// file pointer has them.
TEST_F(RecordFileTest, FileCutShortThenGrowingAgain) {
    std::string records = NumberedRecords(3);
    dir.Write("K-USERS.BBS", records.substr(0, 2 * Size));
    Open("K-USERS.BBS");
    ReadRecord(file, buffer);
    ReadRecord(file, buffer);
    ASSERT_EQ(truncate(dir.At("K-USERS.BBS").c_str(), Size), 0);
    EXPECT_TRUE(AtEnd(file));
    {
        std::ofstream writer(dir.At("K-USERS.BBS"), std::ios::binary | std::ios::app);
        writer << records.substr(Size, 2 * Size);
    }
    EXPECT_FALSE(AtEnd(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(Record(), records.substr(2 * Size, Size));
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(TakeIoError(), 0);
}

// Records come in blocks of 240: the reads across a block's end, a partial
// record behind a full block, and records appended while a block is still
// being handed out all read as one record at a time would.
TEST_F(RecordFileTest, BlockBoundaries) {
    const int perBlock = RecordBlockSize / Size;
    const struct {
        const char* what;
        int records;
        std::string tail;  // bytes behind the whole records
        int appendAfter;   // records read before more are appended (-1: none)
        int appended;
    } cases[] = {
        {"one block exactly", perBlock, "", -1, 0},
        {"one record into the next block", perBlock + 1, "", -1, 0},
        {"a partial record behind a full block", perBlock, "partial", -1, 0},
        {"appended while the block is handed out", perBlock + 6, "", 10, 5},
        {"appended when the block is used up", perBlock, "", perBlock, 3},
    };
    for (const auto& c : cases) {
        std::string records = NumberedRecords(c.records + c.appended);
        std::string first = records.substr(0, static_cast<size_t>(c.records) * Size);
        dir.Write("K-USERS.BBS", first + c.tail);
        Open("K-USERS.BBS");
        int read = 0;
        for (;;) {
            if (read == c.appendAfter) {
                std::ofstream writer(dir.At("K-USERS.BBS"), std::ios::binary | std::ios::app);
                writer << records.substr(first.size());
            }
            if (AtEnd(file)) break;
            std::memset(buffer, 'u', sizeof buffer);
            ReadRecord(file, buffer);
            uint16_t code = TakeIoError();
            if (read == c.records + c.appended) {
                EXPECT_EQ(code, 100) << c.what;
                EXPECT_EQ(std::string(buffer, c.tail.size() + 1), c.tail + "u") << c.what;
                break;
            }
            ASSERT_EQ(code, 0) << c.what << " record " << read;
            ASSERT_EQ(Record(), records.substr(static_cast<size_t>(read) * Size, Size)) << c.what << " record " << read;
            ++read;
        }
        EXPECT_EQ(read, c.records + c.appended) << c.what;
        EXPECT_TRUE(AtEnd(file)) << c.what;
        EXPECT_EQ(TakeIoError(), 0) << c.what;
        CloseRecordFile(file);
    }
}

// The read in place hands out the same records as the copying read, across
// block ends, and ends in code 100 at a partial record, whose delivered
// bytes it points at.
TEST_F(RecordFileTest, ReadInPlaceMatchesTheCopyingRead) {
    const int perBlock = RecordBlockSize / Size;
    const std::string tail = "partial";
    const std::string records = NumberedRecords(perBlock + 3);
    dir.Write("K-USERS.BBS", records + tail);
    Open("K-USERS.BBS");
    int read = 0;
    while (!AtEnd(file)) {
        const uint8_t* record = ReadRecordInPlace(file);
        uint16_t code = TakeIoError();
        if (read == perBlock + 3) {
            EXPECT_EQ(code, 100);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), tail.size()), tail);
            break;
        }
        ASSERT_EQ(code, 0) << "record " << read;
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(record), Size),
                  records.substr(static_cast<size_t>(read) * Size, Size)) << "record " << read;
        ++read;
    }
    EXPECT_EQ(read, perBlock + 3);
}

// The largest record a record size names (65535 bytes) is read whole,
// across the host's reads, and a partial one behind it is code 100.
TEST_F(RecordFileTest, LargestRecord) {
    const uint16_t big = UINT16_MAX;
    std::string bytes(static_cast<size_t>(big) * 2 + 5, 'a');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    dir.Write("K-USERS.BBS", bytes);
    Open("K-USERS.BBS", big);
    std::vector<char> record(big);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(AtEnd(file));
        ReadRecord(file, record.data());
        EXPECT_EQ(TakeIoError(), 0);
        EXPECT_EQ(std::string(record.data(), big), bytes.substr(static_cast<size_t>(i) * big, big));
    }
    EXPECT_FALSE(AtEnd(file));
    ReadRecord(file, record.data());
    EXPECT_EQ(TakeIoError(), 100);
    EXPECT_TRUE(AtEnd(file));
}

// The record size given to the open decides each read.
TEST_F(RecordFileTest, RecordSizeFromTheOpen) {
    dir.Write("K-USERS.BBS", "abcdefgh");
    Open("K-USERS.BBS", 3);
    ReadRecord(file, buffer);
    ReadRecord(file, buffer);
    EXPECT_EQ(std::string(buffer, 3), "def");
    EXPECT_FALSE(AtEnd(file));
    ReadRecord(file, buffer);
    EXPECT_EQ(TakeIoError(), 100);
    EXPECT_EQ(std::string(buffer, 2), "gh");
}

// Opening an open file closes it first and starts again at byte 0.
TEST_F(RecordFileTest, OpenOfAnOpenFileStartsAgain) {
    std::string records = NumberedRecords(2);
    dir.Write("K-USERS.BBS", records);
    Open("K-USERS.BBS");
    int32_t firstHandle = file.handle;
    ReadRecord(file, buffer);
    OpenExisting(file, Size);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_TRUE(firstHandle == file.handle || fcntl(firstHandle, F_GETFD) == -1);
    ReadRecord(file, buffer);
    EXPECT_EQ(Record(), records.substr(0, Size));
}

TEST_F(RecordFileTest, CloseReleasesTheHandle) {
    dir.Write("K-USERS.BBS", NumberedRecords(1));
    Open("K-USERS.BBS");
    int32_t handle = file.handle;
    ASSERT_GT(handle, 4);
    CloseRecordFile(file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(file.state, RecordFileState::Closed);
    EXPECT_EQ(fcntl(handle, F_GETFD), -1);
    CloseRecordFile(file);
    EXPECT_EQ(TakeIoError(), 103);
}

// The standard handles 0 to 4 are never closed, whatever the file claims.
TEST_F(RecordFileTest, StandardHandlesAreNeverClosed) {
    int spare = dup(2);
    ASSERT_GE(spare, 0);
    BindName(file, Lit("STDERR"));
    file.state = RecordFileState::Open;
    file.handle = 2;
    CloseRecordFile(file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(file.state, RecordFileState::Closed);
    EXPECT_NE(fcntl(2, F_GETFD), -1);
    close(spare);
}

}  // namespace
