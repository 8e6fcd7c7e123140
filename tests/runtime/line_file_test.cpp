// LineFile over real files in a scratch directory: line ends, Ctrl-Z, the
// cut at the capacity, appending, the error codes, the pending code blocking
// every file, the short write of a full disk and a character device's
// statement end.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "line_file.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "text_view.h"

namespace {

std::string ReadLineText(LineFile& file, int capacity = 255) {
    char chars[255];
    uint8_t length = 0;
    ReadLineBytes(file, chars, length, capacity);
    return std::string(chars, length);
}

// A taken line with its mark in front ("+" or "-"), built by appending: a
// literal + a temporary string inserts at the front of the temporary, which
// GCC 12 at -O3 takes for an overlapping copy (a false -Wrestrict).
std::string Marked(char mark, const std::string& line) {
    std::string marked(1, mark);
    marked += line;
    return marked;
}

std::string Marked(char mark, Text line) { return Marked(mark, S(line)); }

void OpenToRead(LineFile& file, const std::string& name) {
    file = LineFile{};
    BindName(file, T(name));
    OpenForReading(file);
}

class LineFileTest : public ::testing::Test {
protected:
    void SetUp() override { TakeIoError(); }
    void TearDown() override { TakeIoError(); }
    ScratchDir dir;
    std::string Name(const char* name) const { return dir.At(name); }
    // A fresh OUT.TXT in the scratch directory, open for writing.
    void CreateOut(LineFile& file) const {
        BindName(file, T(Name("OUT.TXT")));
        CreateForWriting(file);
    }
    // IN.TXT holding bytes, opened for reading with an area of bufferSize
    // bytes (0: the file's own buffer) and read to its end by step, which
    // adds the lines it takes (at most 10 in all).
    template <typename Step>
    std::vector<std::string> ReadThrough(LineFile& file, const std::string& bytes, uint16_t bufferSize, Step step) {
        static char area[400];
        dir.Write("IN.TXT", bytes);
        OpenToRead(file, Name("IN.TXT"));
        if (bufferSize != 0) SetBuffer(file, area, bufferSize);
        std::vector<std::string> lines;
        while (!AtEnd(file) && lines.size() < 10) step(lines);
        return lines;
    }
};

// The end of a read-through: the end test stays true, the close leaves no code.
void ExpectEndedClean(LineFile& file, const char* what) {
    EXPECT_TRUE(AtEnd(file)) << what;
    CloseLineFile(file);
    EXPECT_EQ(TakeIoError(), 0) << what;
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // the lines read while AtEnd is false
};

const std::string line300 = std::string(300, 'x');
const ReadCase readCases[] = {
    {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
    {"CR alone, last line without end", "abc\rdef", {"abc", "def"}},
    {"LF alone is part of the line", "ab\ncd\nef\n", {"ab\ncd\nef\n"}},
    {"LF-only file cut at 255, rest skipped", std::string(200, 'a') + "\n" + std::string(200, 'b') + "\n",
     {std::string(200, 'a') + "\n" + std::string(54, 'b')}},
    {"300 characters cut at 255", line300 + "\r\nnext\r\n", {std::string(255, 'x'), "next"}},
    {"Ctrl-Z ends the text", "abc\x1A" "def\r\n", {"abc"}},
    {"Ctrl-Z at the start", "\x1A" "abc\r\n", {}},
    {"empty file", "", {}},
    {"rest is CR LF", "\r\n", {""}},
    {"CR CR gives an empty line", "a\r\rb", {"a", "", "b"}},
    {"CR LF LF keeps the second LF", "a\r\n\nb", {"a", "\nb"}},
    {"Ctrl-Z in the rest of a cut line", line300 + "\x1A" "tail", {std::string(255, 'x')}},
};

TEST_F(LineFileTest, ReadsLinesAsWritten) {
    for (const auto& c : readCases) {
        LineFile file;
        auto lines = ReadThrough(file, c.bytes, 0, [&](auto& taken) { taken.push_back(ReadLineText(file)); });
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(ReadLineText(file), "") << c.what;
        ExpectEndedClean(file, c.what);
    }
}

TEST_F(LineFileTest, ReadsIntoSmallCapacityAndLargeBuffer) {
    dir.Write("IN.TXT", "abcdefghijklmnop\r\nqr\r\n");
    LineFile file;
    OpenToRead(file, Name("IN.TXT"));
    static char area[32768];
    SetBuffer(file, area, sizeof area);
    EXPECT_EQ(ReadLineText(file, 12), "abcdefghijkl");
    EXPECT_EQ(ReadLineText(file, 12), "qr");
    EXPECT_TRUE(AtEnd(file));
    CloseLineFile(file);
}

// A line is looked at in the buffer only when it lies there whole with its
// CR and the byte after it; otherwise ReadLine takes it, and either way the
// same lines come out. Each case reads with a buffer of the given size:
// "+" marks a line taken in place, "-" one that ReadLine took.
TEST_F(LineFileTest, LinesInPlaceOnlyWhereTheyLieWhole) {
    const struct {
        const char* what;
        std::string bytes;
        uint16_t bufferSize;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF inside the buffer", "abc\r\ndef\r\n", 32, {"+abc", "+def"}},
        {"the end test refills a used-up buffer", "abc\r\ndef\r\n", 5, {"+abc", "+def"}},
        {"CR LF split by the buffer's end", "abc\r\ndef\r\n", 4, {"-abc", "-def"}},
        {"CR alone before the buffer's end", "ab\rcd\rx", 4, {"+ab", "-cd", "-x"}},
        {"Ctrl-Z behind a line", "ab\r\ncd\x1A\r\nef\r\n", 32, {"+ab", "-cd"}},
        {"Ctrl-Z inside a line cut at 255", std::string(300, 'x') + "\x1A\r\n", 400, {Marked('-', std::string(255, 'x'))}},
        {"a long line whole in the buffer", std::string(300, 'y') + "\r\nz\r\n", 400,
         {Marked('+', std::string(255, 'y')), "+z"}},
        {"last line without its end", "ab\r\ncd", 32, {"+ab", "-cd"}},
    };
    for (const auto& c : cases) {
        LineFile file;
        auto lines = ReadThrough(file, c.bytes, c.bufferSize, [&](auto& taken) {
            Text line{};
            if (ReadLineInPlace(file, line, 255)) {
                taken.push_back(Marked('+', line));
            } else {
                taken.push_back(Marked('-', ReadLineText(file)));
            }
        });
        EXPECT_EQ(lines, c.lines) << c.what;
        ExpectEndedClean(file, c.what);
    }
}

// A run of lines skipped in the buffer takes, in order, the lines that lie
// whole there and are not refused, at most the count asked for; the rest is
// read as usual. Each case reads with a buffer of the given size and
// refuses lines that begin with "!": "+" marks a line skipped in a run,
// "-" one that ReadLine took.
TEST_F(LineFileTest, RunsOfLinesInPlaceStopWhereALineIsNotWholeOrRefused) {
    const struct {
        const char* what;
        std::string bytes;
        uint16_t bufferSize;
        int maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF and bare CR lines in one run", "ab\r\ncd\ref\r\n", 32, 10, {"+ab", "+cd", "+ef"}},
        {"at most the count asked for", "a\r\nb\r\nc\r\nd\r\n", 32, 2, {"+a", "+b", "-c", "-d"}},
        {"a refused line is left for ReadLine", "a\r\n!b\r\nc\r\n", 32, 10, {"+a", "-!b", "+c"}},
        {"empty lines", "\r\n\r\rx\r\n", 32, 10, {"+", "+", "+", "+x"}},
        {"CR LF split by the buffer's end", "abc\r\ndef\r\n", 4, 10, {"-abc", "-def"}},
        {"CR as the buffer's last byte", "abcdef\rgh\r\n", 7, 10, {"-abcdef", "+gh"}},
        {"a line crossing the buffer's end", "abc\r\ndefgh\r\nij\r\n", 8, 10, {"+abc", "-defgh", "+ij"}},
        {"Ctrl-Z behind a line", "ab\r\ncd\x1A\r\nef\r\n", 32, 10, {"+ab", "-cd"}},
        {"Ctrl-Z in a later line", "ab\r\ncd\r\ne\x1A\r\n", 32, 10, {"+ab", "+cd", "-e"}},
        {"lines past the first 64 bytes", std::string(70, 'p') + "\r\n" + std::string(60, 'q') + "\rr\r\n", 200,
         10, {Marked('+', std::string(70, 'p')), Marked('+', std::string(60, 'q')), "+r"}},
        {"a long line shown at 255", std::string(300, 'y') + "\r\nz\r\n", 400, 10,
         {Marked('+', std::string(255, 'y')), "+z"}},
        {"last line without its end", "ab\r\ncd", 32, 10, {"+ab", "-cd"}},
    };
    for (const auto& c : cases) {
        LineFile file;
        int left = c.maxLines;
        auto lines = ReadThrough(file, c.bytes, c.bufferSize, [&](auto& taken) {
            int skipped = SkipLinesInPlace(file, left, 255, [&](Text line) {
                if (line.length > 0 && line.data[0] == '!') return false;
                taken.push_back(Marked('+', line));
                return true;
            });
            left -= skipped;
            if (skipped == 0 && !AtEnd(file)) taken.push_back(Marked('-', ReadLineText(file)));
        });
        EXPECT_EQ(lines, c.lines) << c.what;
        ExpectEndedClean(file, c.what);
    }
}

// While a code is pending no line is skipped, nor in a closed file.
TEST_F(LineFileTest, NoRunOfLinesWhileACodeIsPendingOrTheFileIsClosed) {
    dir.Write("IN.TXT", "abc\r\ndef\r\n");
    LineFile file;
    OpenToRead(file, Name("IN.TXT"));
    EXPECT_FALSE(AtEnd(file));
    auto any = [](Text) { return true; };
    SetIoError(5);
    EXPECT_EQ(SkipLinesInPlace(file, 10, 255, any), 0);
    EXPECT_EQ(TakeIoError(), 5);
    EXPECT_EQ(ReadLineText(file), "abc");
    CloseLineFile(file);
    EXPECT_EQ(SkipLinesInPlace(file, 10, 255, any), 0);
    EXPECT_EQ(TakeIoError(), 0);
}

// While a code is pending nothing is looked at; the file is not open: nothing either.
TEST_F(LineFileTest, NoLineInPlaceWhileACodeIsPendingOrTheFileIsClosed) {
    dir.Write("IN.TXT", "abc\r\ndef\r\n");
    LineFile file;
    OpenToRead(file, Name("IN.TXT"));
    EXPECT_FALSE(AtEnd(file));
    Text line{};
    SetIoError(5);
    EXPECT_FALSE(ReadLineInPlace(file, line, 255));
    EXPECT_EQ(TakeIoError(), 5);
    EXPECT_EQ(ReadLineText(file), "abc");
    CloseLineFile(file);
    EXPECT_FALSE(ReadLineInPlace(file, line, 255));
    EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(LineFileTest, WritesItemsWithWidthsAndLineEnds) {
    LineFile file{};
    CreateOut(file);
    WriteText(file, Lit("ab"), 4);
    WriteChar(file, 'c');
    WriteChar(file, 'd', 3);
    WriteNumber(file, -42, 5);
    WriteNumber(file, -2147483647 - 1);
    WriteText(file, Lit(""));
    WriteText(file, Lit(""), 2);
    EndLine(file);
    EndLine(file);
    EndStatement(file);
    EXPECT_EQ(dir.Read("OUT.TXT"), "") << "a disk file's text waits until the buffer is full or the close";
    CloseLineFile(file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(dir.Read("OUT.TXT"), "  abc  d  -42-2147483648  \r\n\r\n");
}

TEST_F(LineFileTest, DiskFileWritesEachFullBuffer) {
    LineFile file{};
    CreateOut(file);
    WriteText(file, T(std::string(200, 'z')));
    EXPECT_EQ(dir.Read("OUT.TXT"), std::string(128, 'z'));
    CloseLineFile(file);
    EXPECT_EQ(dir.Read("OUT.TXT"), std::string(200, 'z'));
}

// Lines built in the buffer's room reach the disk as WriteLine's do: the
// same bytes at the same transfers, the room refused where a line of the
// most bytes and its CR LF would not fit with a byte to spare.
TEST_F(LineFileTest, LinesBuiltInTheRoomAreWriteLinesBytesAndTransfers) {
    static char roomArea[300];
    static char plainArea[300];
    LineFile inRoom{};
    BindName(inRoom, T(Name("ROOM.TXT")));
    SetBuffer(inRoom, roomArea, sizeof roomArea);
    CreateForWriting(inRoom);
    LineFile plain{};
    BindName(plain, T(Name("PLAIN.TXT")));
    SetBuffer(plain, plainArea, sizeof plainArea);
    CreateForWriting(plain);
    ASSERT_EQ(TakeIoError(), 0);
    int roomsGiven = 0, roomsRefused = 0;
    for (int i = 0; i < 40; ++i) {
        std::string line(static_cast<size_t>(i * 7 % 50), static_cast<char>('a' + i % 26));
        int before = inRoom.position;
        if (char* room = LineRoom(inRoom, 50)) {
            EXPECT_LT(before + 50 + 2, 300) << i;
            std::memcpy(room, line.data(), line.size());
            EndLineInRoom(inRoom, static_cast<int>(line.size()));
            ++roomsGiven;
        } else {
            EXPECT_GE(before + 50 + 2, 300) << i;
            WriteLine(inRoom, T(line));
            ++roomsRefused;
        }
        WriteLine(plain, T(line));
        EXPECT_EQ(dir.Read("ROOM.TXT"), dir.Read("PLAIN.TXT")) << "after line " << i;
    }
    EXPECT_GT(roomsGiven, 0);
    EXPECT_GT(roomsRefused, 0);
    CloseLineFile(inRoom);
    CloseLineFile(plain);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(dir.Read("ROOM.TXT"), dir.Read("PLAIN.TXT"));
}

TEST_F(LineFileTest, NoRoomWhileACodeIsPendingOrTheFileIsClosed) {
    LineFile file{};
    CreateOut(file);
    ASSERT_NE(LineRoom(file, 20), nullptr);
    SetIoError(5);
    EXPECT_EQ(LineRoom(file, 20), nullptr);
    EXPECT_EQ(TakeIoError(), 5);
    CloseLineFile(file);
    EXPECT_EQ(LineRoom(file, 20), nullptr);
    EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(LineFileTest, CreateEmptiesAnExistingFile) {
    dir.Write("OUT.TXT", "old text\r\n");
    LineFile file{};
    CreateOut(file);
    CloseLineFile(file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(dir.Read("OUT.TXT"), "");
}

struct AppendCase {
    const char* what;
    std::string before;
    std::string after;  // after appending "X" and a line end
};

const std::string text300 = std::string(100, 'a') + "\x1A" + std::string(199, 'b');
const AppendCase appendCases[] = {
    {"Ctrl-Z at the end is cut", "ABC\x1A", "ABCX\r\n"},
    {"everything from the Ctrl-Z on is cut", "ABC\x1A" "def\x1A", "ABCX\r\n"},
    {"no Ctrl-Z", "ABC\r\n", "ABC\r\nX\r\n"},
    {"empty file", "", "X\r\n"},
    {"Ctrl-Z further than 128 bytes from the end stays", text300, text300 + "X\r\n"},
    {"Ctrl-Z exactly 128 bytes from the end is cut",
     std::string(50, 'a') + "\x1A" + std::string(127, 'b'), std::string(50, 'a') + "X\r\n"},
    {"Ctrl-Z 129 bytes from the end stays",
     std::string(50, 'a') + "\x1A" + std::string(128, 'b'), std::string(50, 'a') + "\x1A" + std::string(128, 'b') + "X\r\n"},
};

TEST_F(LineFileTest, AppendsBehindTheText) {
    for (const auto& c : appendCases) {
        dir.Write("FILES.BBS", c.before);
        LineFile file{};
        BindName(file, T(Name("FILES.BBS")));
        OpenForAppending(file);
        WriteChar(file, 'X');
        EndLine(file);
        CloseLineFile(file);
        EXPECT_EQ(TakeIoError(), 0) << c.what;
        EXPECT_EQ(dir.Read("FILES.BBS"), c.after) << c.what;
    }
}

TEST_F(LineFileTest, AppendingToAMissingFileLeavesItClosed) {
    LineFile file{};
    BindName(file, T(Name("MISSING.TXT")));
    OpenForAppending(file);
    EXPECT_EQ(TakeIoError(), 2);
    EXPECT_EQ(file.state, FileState::Closed);
    EXPECT_FALSE(dir.Exists("MISSING.TXT"));
}

struct CodeCase {
    const char* what;
    std::function<void(LineFile& reading, LineFile& closed, LineFile& unnamed)> act;
    uint16_t code;
};

const CodeCase codeCases[] = {
    {"open of an unbound file", [](LineFile&, LineFile&, LineFile& u) { OpenForReading(u); }, 102},
    {"create of an unbound file", [](LineFile&, LineFile&, LineFile& u) { CreateForWriting(u); }, 102},
    {"close of an unbound file", [](LineFile&, LineFile&, LineFile& u) { CloseLineFile(u); }, 103},
    {"close of a closed file", [](LineFile&, LineFile& c, LineFile&) { CloseLineFile(c); }, 103},
    {"ReadLine on a closed file", [](LineFile&, LineFile& c, LineFile&) { ReadLineText(c); }, 104},
    {"AtEnd on an unbound file", [](LineFile&, LineFile&, LineFile& u) { EXPECT_TRUE(AtEnd(u)); }, 104},
    {"write to a file open for reading", [](LineFile& r, LineFile&, LineFile&) { WriteText(r, Lit("a")); }, 105},
    {"EndLine on a closed file", [](LineFile&, LineFile& c, LineFile&) { EndLine(c); }, 105},
    {"number to an unbound file", [](LineFile&, LineFile&, LineFile& u) { WriteNumber(u, 0); }, 105},
    {"an empty item tests nothing", [](LineFile&, LineFile& c, LineFile&) { WriteText(c, Lit("")); }, 0},
    {"EndStatement on a closed file", [](LineFile&, LineFile& c, LineFile&) { EndStatement(c); }, 0},
    {"open of a missing file", [](LineFile&, LineFile& c, LineFile&) { OpenForReading(c); }, 2},
};

TEST_F(LineFileTest, ErrorCodes) {
    dir.Write("IN.TXT", "line\r\n");
    for (const auto& c : codeCases) {
        LineFile reading, closed{}, unnamed{};
        OpenToRead(reading, Name("IN.TXT"));
        BindName(closed, T(Name("NOSUCH.TXT")));
        c.act(reading, closed, unnamed);
        EXPECT_EQ(TakeIoError(), c.code) << c.what;
        CloseLineFile(reading);
        TakeIoError();
    }
}

TEST_F(LineFileTest, PendingCodeBlocksEveryFileUntilTaken) {
    dir.Write("IN.TXT", "first\r\nsecond\r\n");
    LineFile in, out{}, missing{};
    OpenToRead(in, Name("IN.TXT"));
    BindName(out, T(Name("OUT.TXT")));
    CreateForWriting(out);
    WriteText(out, Lit("before"));
    BindName(missing, T(Name("MISSING.TXT")));
    OpenForReading(missing);  // a failed open without the check leaves 2 pending
    EXPECT_EQ(ReadLineText(in), "");
    EXPECT_TRUE(AtEnd(in));
    WriteText(out, Lit("blocked"));
    WriteNumber(out, 7);
    EndLine(out);
    EXPECT_EQ(PendingIoError, 2) << "reads and writes keep the code pending";
    EXPECT_EQ(TakeIoError(), 2);
    EXPECT_FALSE(AtEnd(in));
    EXPECT_EQ(ReadLineText(in), "first");
    WriteText(out, Lit(" after"));
    CloseLineFile(out);
    CloseLineFile(in);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(dir.Read("OUT.TXT"), "before after");
}

TEST_F(LineFileTest, CloseWritesOutAlsoWhileACodeIsPending) {
    LineFile out{};
    CreateOut(out);
    WriteText(out, Lit("waiting"));
    SetIoError(5);
    CloseLineFile(out);
    EXPECT_EQ(TakeIoError(), 5);
    EXPECT_EQ(out.state, FileState::Closed);
    EXPECT_EQ(dir.Read("OUT.TXT"), "waiting");
}

TEST_F(LineFileTest, OpeningAnOpenFileClosesItFirst) {
    LineFile out{};
    CreateOut(out);
    WriteText(out, Lit("kept"));
    OpenForReading(out);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(ReadLineText(out), "kept");
    CloseLineFile(out);
}

TEST_F(LineFileTest, BindNameKeeps79CharactersAndStopsAtNul) {
    LineFile file{};
    std::string name80(80, 'n');
    BindName(file, T(name80));
    EXPECT_EQ(std::string(file.name, file.nameLength), std::string(79, 'n'));
    EXPECT_EQ(file.name[79], '\0');
    std::string withNul("AB\0CD", 5);
    BindName(file, T(withNul));
    EXPECT_EQ(std::string(file.name, file.nameLength), "AB");
    EXPECT_EQ(file.state, FileState::Closed);
}

// A file bound to a host path keeps no DOS name of it: its opens take the
// path whole, never cut to 79 characters, and it is no standard file.
TEST_F(LineFileTest, BoundToAHostPathOpensItWhole) {
    std::string whole = Name((std::string(90, 'h') + ".txt").c_str());
    ASSERT_GT(whole.size(), static_cast<size_t>(LineFileNameCapacity));
    LineFile file{};
    BindName(file, HostPathLit(whole.c_str()));
    EXPECT_EQ(file.nameLength, 0);
    CreateForWriting(file);
    WriteLine(file, Lit("kept"));
    CloseLineFile(file);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(dir.Read(std::string(90, 'h') + ".txt"), "kept\r\n");
    BindName(file, T(Name("OUT.TXT")));
    EXPECT_EQ(file.hostPath.data, nullptr) << "a DOS name binds no host path";
}

TEST_F(LineFileTest, SetBufferBeforeBindNameIsForgotten) {
    LineFile file{};
    static char area[1024];
    SetBuffer(file, area, sizeof area);
    BindName(file, T(Name("OUT.TXT")));
    EXPECT_EQ(file.bufferSize, LineFileOwnBufferSize);
    CreateForWriting(file);
    WriteText(file, T(std::string(130, 'q')));
    EXPECT_EQ(dir.Read("OUT.TXT"), std::string(128, 'q')) << "the own 128-byte buffer is written when full";
    CloseLineFile(file);
}

TEST_F(LineFileTest, ReadOnlyFileIsRefusedForAppendingEvenToRoot) {
    dir.Write("RO.TXT", "text\r\n");
    ASSERT_EQ(chmod(Name("RO.TXT").c_str(), 0444), 0);
    LineFile file{};
    BindName(file, T(Name("RO.TXT")));
    OpenForAppending(file);
    EXPECT_EQ(TakeIoError(), 5);
    OpenForReading(file);
    EXPECT_EQ(TakeIoError(), 0);
    CloseLineFile(file);
}

// A real short write on a disk file that fills up: either the process may
// write only so many bytes (a file size limit) or the file lies on a tiny
// file system of its own (one page of 4096 bytes) that can be mounted only
// where the host allows a private mount; otherwise that case is passed over.
// The text is lines of 10 bytes; after the failed write the file is cut back
// to its last line end, so it never ends in half a line.
enum class FullBy { SizeLimit, SmallDisk };
struct ShortWriteCase {
    const char* what;
    FullBy fullBy;
    int limit;
    int lines;       // lines of 10 bytes written before the close
    int code;        // pending code after the close
    int fileBytes;   // what the file then holds
};
const ShortWriteCase shortWriteCases[] = {
    {"write of a full buffer crosses the size limit", FullBy::SizeLimit, 205, 30, 101, 200},
    {"the close's write crosses the size limit", FullBy::SizeLimit, 145, 15, 101, 140},
    {"everything fits under the size limit", FullBy::SizeLimit, 400, 30, 0, 300},
    {"a full buffer finds the disk full", FullBy::SmallDisk, 4096, 500, 101, 4090},
};

constexpr int Skipped = 77;
constexpr int WrongSize = 250;

TEST_F(LineFileTest, ShortWriteOfADiskFileIs101) {
    for (const auto& c : shortWriteCases) {
        std::string directory = Name(c.fullBy == FullBy::SizeLimit ? "limited" : "small");
        mkdir(directory.c_str(), 0755);
        // The probe fills the file in a process of its own, where the limit or the mount stays.
        Ending run = RunProgram(RUNTIME_FILL_PROBE, {c.fullBy == FullBy::SizeLimit ? "limit" : "small",
                                                     std::to_string(c.limit), std::to_string(c.lines), directory,
                                                     std::to_string(c.fileBytes)});
        ASSERT_EQ(run.signal, 0) << c.what;
        if (run.exitCode == Skipped) {
            std::printf("passed over (no private mount here): %s\n", c.what);
            continue;
        }
        EXPECT_EQ(run.exitCode, c.code) << c.what << (run.exitCode == WrongSize ? ": wrong size" : "");
    }
}

// A character device writes out its text at every statement end; a pseudo-
// terminal in raw mode shows exactly what arrived.
TEST_F(LineFileTest, CharacterDeviceWritesAtEveryStatementEnd) {
    int master = -1, slave = -1;
    char slaveName[256];
    ASSERT_EQ(openpty(&master, &slave, slaveName, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    LineFile device{};
    BindName(device, Lit(slaveName));
    OpenForAppending(device);
    ASSERT_EQ(TakeIoError(), 0);
    EXPECT_EQ(device.kind, OutputKind::CharacterDevice);
    auto drain = [&] {
        std::string got;
        char bytes[512];
        for (;;) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(master, &ready);
            timeval wait{0, 200000};
            if (select(master + 1, &ready, nullptr, nullptr, &wait) <= 0) break;
            ssize_t n = read(master, bytes, sizeof bytes);
            if (n <= 0) break;
            got.append(bytes, static_cast<size_t>(n));
        }
        return got;
    };
    WriteText(device, Lit("abc"));
    EXPECT_EQ(drain(), "");
    EndStatement(device);
    EXPECT_EQ(drain(), "abc");
    WriteNumber(device, 12);
    EndLine(device);
    EXPECT_EQ(drain(), "12\r\n");
    CloseLineFile(device);
    EXPECT_EQ(TakeIoError(), 0);
    close(slave);
    close(master);
}

}  // namespace
