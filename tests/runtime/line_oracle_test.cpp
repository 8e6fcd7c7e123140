// ReadLine and AtEnd against a literal byte-by-byte model of the line rules,
// the line ends of plain bytes (line_ends.h: every form of the stop marks,
// the line-end rule, the text end, the first line end) against the same model,
// and the item writer against plain concatenation, on random inputs with
// random buffer sizes and capacities, so buffer boundaries fall everywhere,
// between CR and LF included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "line_ends.h"
#include "line_file.h"
#include "line_model.h"
#include "scratch_dir.h"
#include "text_view.h"

// A form as its name, in the test's name and messages.
void PrintTo(ScanForm form, std::ostream* out) { *out << ScanFormName(form); }

namespace {

std::string RandomText(std::mt19937& random) {
    static const char alphabet[] = {'a', 'b', 'c', ' ', CarriageReturn, CarriageReturn, LineFeed, LineFeed, CtrlZ};
    int kinds = (random() % 4 == 0) ? 9 : 8;  // a Ctrl-Z in a quarter of the texts
    std::uniform_int_distribution<int> lengthOf(0, random() % 3 == 0 ? 2000 : 300);
    int length = lengthOf(random);
    std::string text;
    for (int i = 0; i < length; ++i) {
        // long runs without line ends now and then, to reach the capacity
        char c = alphabet[random() % static_cast<unsigned>(kinds)];
        if ((c == CarriageReturn || c == LineFeed) && random() % 5 == 0) c = 'x';
        text += c;
    }
    return text;
}

// What a form marks of the bytes, laid at the alignment: the text's end
// and its CRs, read back from the bits of the words it may write. The bytes
// end where their area ends and the marks have exactly those words, so a
// read or write past them is a fault under the sanitizers.
struct Marked {
    int end;
    std::vector<int> carriageReturns;
    bool operator==(const Marked&) const = default;
};

void PrintTo(const Marked& marked, std::ostream* out) {
    *out << "end " << marked.end << ", CRs";
    for (int cr : marked.carriageReturns) *out << " " << cr;
}

Marked MarkedBy(StopMarker marker, const std::string& bytes, int alignment = 0) {
    int count = static_cast<int>(bytes.size());
    std::unique_ptr<char[]> area(new char[static_cast<size_t>(alignment + count)]);
    std::memcpy(area.get() + alignment, bytes.data(), bytes.size());
    int words = (count + 63) / 64;
    std::unique_ptr<uint64_t[]> marks(new uint64_t[static_cast<size_t>(words > 0 ? words : 1)]);
    for (int k = 0; k < words; ++k) marks[static_cast<size_t>(k)] = 0x5A5A5A5A5A5A5A5Aull;  // no bits of its own
    Marked marked{marker(area.get() + alignment, count, marks.get()), {}};
    for (int i = 0; i < marked.end; ++i) {
        if ((marks[static_cast<size_t>(i / 64)] >> (i % 64)) & 1) marked.carriageReturns.push_back(i);
    }
    // the bits at and past the end, in the word that holds it, are clear
    if (marked.end % 64 != 0) {
        EXPECT_EQ(marks[static_cast<size_t>(marked.end / 64)] >> (marked.end % 64), 0u);
    }
    return marked;
}

// The byte model's marks: the first Ctrl-Z and the CRs before it.
Marked ModelMarks(const std::string& bytes) {
    int end = static_cast<int>(std::min(bytes.find(CtrlZ), bytes.size()));
    return Marked{end, ModelCarriageReturns(bytes, 0, end)};
}

// The line ends of random texts from random start points, looked at as
// plain bytes: the first stop, the text end, the line-end rule and the first
// line end are the model's.
TEST(LineOracleTest, LineEndsOfPlainBytesMatchTheByteModel) {
    std::mt19937 random(20261219);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = RandomText(random);
        std::string where = "round " + std::to_string(round);
        int size = static_cast<int>(bytes.size());
        size_t ctrlZ = bytes.find(CtrlZ);
        int textEnd = ctrlZ == std::string::npos ? size : static_cast<int>(ctrlZ);
        ASSERT_EQ(TextEndOf(bytes.data(), bytes.size()), static_cast<size_t>(textEnd)) << where;
        int from = textEnd == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(textEnd + 1));
        std::vector<int> crs = ModelCarriageReturns(bytes, from, textEnd);
        ASSERT_EQ(FirstStop(bytes.data() + from, textEnd - from), crs.empty() ? textEnd - from : crs[0] - from) << where;
        std::vector<int> all = ModelCarriageReturns(bytes, 0, textEnd);
        for (int cr : crs) {
            if (cr + 1 >= size) continue;  // the byte after the CR must be there
            ASSERT_EQ(PastLineEnd(bytes.data(), cr), cr + (bytes[static_cast<size_t>(cr) + 1] == LineFeed ? 2 : 1))
                << where;
        }
        size_t lf = bytes.find(LineFeed);
        int firstCr = all.empty() ? textEnd : all[0];
        LineEnds expected = lf != std::string::npos && static_cast<int>(lf) < firstCr ? LineEnds::LineFeedAlone
                            : !all.empty()                                        ? LineEnds::CarriageReturn
                                                                                  : LineEnds::NoneYet;
        ASSERT_EQ(LineEndsOf(bytes.data(), textEnd), expected) << where;
    }
}

// Every form of the marks against the byte model, each where the build and
// the processor have it; a form that is not here is skipped, saying why.
class ScanFormTest : public ::testing::TestWithParam<ScanForm> {
protected:
    StopMarker marker = nullptr;
    void SetUp() override {
        marker = MarkerOf(GetParam());
        if (marker != nullptr) return;
        if (GetParam() == ScanForm::Avx512) {
            GTEST_SKIP() << "the AVX-512 form is not run here: this processor has no AVX-512 (F and BW), or this build "
                            "has no vector forms";
        } else {
            GTEST_SKIP() << "the " << ScanFormName(GetParam()) << " form is not in this build or on this processor";
        }
    }
};

// Random texts, with a Ctrl-Z in a quarter of them: short ones, 64-byte
// blocks and their tails alike.
TEST_P(ScanFormTest, MarksTheStopsOfRandomTexts) {
    std::mt19937 random(20261219);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = RandomText(random);
        ASSERT_EQ(MarkedBy(marker, bytes, round % 64), ModelMarks(bytes)) << "round " << round;
    }
}

// A CR, a CR LF or a Ctrl-Z at every position of the vectors and at the
// block ends, with a second stop further on, at every alignment of the
// bytes, over letters and lengths that are no whole number of blocks.
TEST_P(ScanFormTest, MeetsAStopAtEveryLaneAndBlockEnd) {
    const char stops[] = {CarriageReturn, LineFeed, CtrlZ};
    for (int alignment = 0; alignment < 64; ++alignment) {
        for (int at = 0; at < 4 * 64 + 37; ++at) {
            for (char stop : stops) {
                int length = 4 * 64 + 37 - at % 7;
                std::string bytes(static_cast<size_t>(length), 'a');
                if (at >= length) continue;
                bytes[static_cast<size_t>(at)] = stop;
                if (stop == LineFeed && at > 0) bytes[static_cast<size_t>(at) - 1] = CarriageReturn;
                int second = (at * 7 + alignment) % length;
                bytes[static_cast<size_t>(second)] = second % 5 == 0 ? CtrlZ : CarriageReturn;
                ASSERT_EQ(MarkedBy(marker, bytes, alignment), ModelMarks(bytes))
                    << "alignment " << alignment << ", stop at " << at;
            }
        }
    }
}

// Bytes of every value, stops from one in forty to every byte, so a block
// holds from none to 64 of them.
TEST_P(ScanFormTest, MarksDenseStopsAmongBytesOfEveryValue) {
    std::mt19937 random(1218);
    for (int round = 0; round < 5000; ++round) {
        int length = static_cast<int>(random() % 700);
        int stopOneIn = 1 + static_cast<int>(random() % 40);
        int ctrlZOneIn = 1 + static_cast<int>(random() % 2000);
        std::string bytes(static_cast<size_t>(length), '\0');
        for (char& c : bytes) {
            int r = static_cast<int>(random());
            c = r % stopOneIn == 0 ? CarriageReturn : static_cast<char>(r >> 9);
            if (c == CtrlZ && r % ctrlZOneIn != 0) c = 'z';  // a Ctrl-Z now and then, anywhere
        }
        ASSERT_EQ(MarkedBy(marker, bytes, round % 64), ModelMarks(bytes)) << "round " << round;
    }
}

// A whole buffer of the largest size, CRs throughout and a Ctrl-Z near its
// end: every word of the marks is written.
TEST_P(ScanFormTest, MarksTheLargestBuffer) {
    std::string bytes(static_cast<size_t>(MarkedBytesMax), 'x');
    for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = CarriageReturn;
    EXPECT_EQ(MarkedBy(marker, bytes), ModelMarks(bytes));
    bytes[static_cast<size_t>(MarkedBytesMax) - 3] = CtrlZ;
    EXPECT_EQ(MarkedBy(marker, bytes), ModelMarks(bytes));
}

INSTANTIATE_TEST_SUITE_P(Forms, ScanFormTest,
                         ::testing::Values(ScanForm::Memchr, ScanForm::Sse2, ScanForm::Avx2, ScanForm::Avx512,
                                           ScanForm::Neon),
                         [](const ::testing::TestParamInfo<ScanForm>& info) {
                             std::string name = ScanFormName(info.param);
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// The build's choice is one of the forms it has, the widest, and the
// program's marker is the chosen one after the first mark.
TEST(LineOracleTest, ChosenFormIsHereAndMarksWithIt) {
    ScanForm chosen = ChosenScanForm();
    ASSERT_NE(MarkerOf(chosen), nullptr) << ScanFormName(chosen);
#if defined(KV_VECTOR_SCAN) && defined(__x86_64__)
    EXPECT_NE(chosen, ScanForm::Memchr);
    if (MarkerOf(ScanForm::Avx512) != nullptr) {
        EXPECT_EQ(chosen, ScanForm::Avx512);
    }
#endif
    std::string bytes = "a\rbc\r\nd\x1a\r";
    uint64_t marks[1] = {};
    EXPECT_EQ(MarkStops(bytes.data(), static_cast<int>(bytes.size()), marks), 7);
    EXPECT_EQ(marks[0], (uint64_t{1} << 1) | (uint64_t{1} << 4));
    EXPECT_EQ(MarkStops, MarkerOf(chosen));
}

// One line by ReadLineBytes, or, when inPlace, by ReadLineInPlace where the
// line lies whole in the buffer (ReadLineBytes where it does not).
std::string ReadOne(LineFile& file, int capacity, bool inPlace, int& takenInPlace) {
    Text line{};
    if (inPlace && ReadLineInPlace(file, line, capacity)) {
        ++takenInPlace;
        return std::string(line.data, static_cast<size_t>(line.length));
    }
    char chars[255];
    uint8_t length = 0;
    ReadLineBytes(file, chars, length, capacity);
    return std::string(chars, length);
}

// Up to maxLines lines skipped in one run, each refused with a chance of one
// in refuseOneIn; every line skipped must be the model's next line, and so
// must the refused line where half the runs ask for it to be taken. Returns
// how many were skipped.
int SkipSomeLines(LineFile& file, ModelFile& model, int capacity, std::mt19937& random, const std::string& where) {
    int maxLines = static_cast<int>(random() % 9);
    unsigned refuseOneIn = 1 + random() % 6;
    bool takeRefused = random() % 2 == 0;
    std::vector<std::string> shown;
    Text refused{nullptr, -1};
    int skipped = SkipLinesInPlace(
        file, maxLines, capacity,
        [&](Text line) {
            if (random() % refuseOneIn == 0) return false;
            shown.emplace_back(line.data, static_cast<size_t>(line.length));
            return true;
        },
        takeRefused ? &refused : nullptr);
    EXPECT_EQ(skipped, static_cast<int>(shown.size())) << where;
    EXPECT_LE(skipped, maxLines) << where;
    for (const std::string& line : shown) EXPECT_EQ(line, model.ReadLine(capacity)) << where;
    if (refused.length >= 0) {
        EXPECT_EQ(std::string(refused.data, static_cast<size_t>(refused.length)), model.ReadLine(capacity)) << where;
    }
    return skipped;
}

enum class ReadWay : uint8_t { ReadLine, InPlace, Runs };

// The fills the rounds of a check take: small ones, or a list's (16384 to
// 32768 bytes, which the host reads ahead of a disk file) over texts of
// many fills.
enum class Fills : uint8_t { Small, Large };

// A text of random lines, at least size bytes long.
std::string LongRandomText(std::mt19937& random, size_t size) {
    std::string text;
    while (text.size() < size) {
        std::string part = RandomText(random);
        part.erase(std::remove(part.begin(), part.end(), CtrlZ), part.end());
        text += part;
    }
    if (random() % 4 == 0) text.insert(random() % text.size(), 1, CtrlZ);  // now and then a late end
    return text;
}

// Random texts, buffer sizes and capacities; returns how many lines were
// taken in place (or skipped in runs).
int CheckAgainstTheByteModel(uint32_t seed, ReadWay way, Fills fills = Fills::Small) {
    bool inPlace = way != ReadWay::ReadLine;
    ScratchDir dir;
    std::mt19937 random(seed);
    static char area[32768];
    int takenInPlace = 0;
    const int rounds = fills == Fills::Small ? 400 : 16;
    for (int round = 0; round < rounds; ++round) {
        TakeIoError();
        ModelFile model;
        model.bytes = fills == Fills::Small ? RandomText(random) : LongRandomText(random, 40000 + random() % 160000);
        dir.Write("IN.TXT", model.bytes);
        // small buffers, and buffers larger than a run's list of CRs (StopListPart)
        uint16_t bufferSize = static_cast<uint16_t>(1 + random() % (round % 2 == 0 ? 8 : round % 4 == 1 ? 700 : 5000));
        if (fills == Fills::Large) bufferSize = static_cast<uint16_t>(round % 2 == 0 ? 32768 : 16384 + random() % 16384);
        LineFile file{};
        BindName(file, T(dir.At("IN.TXT")));
        SetBuffer(file, area, bufferSize);
        OpenForReading(file);
        EXPECT_EQ(TakeIoError(), 0);
        int capacity = 1 + static_cast<int>(random() % (round % 3 == 0 ? 12 : 255));
        const int steps = fills == Fills::Small ? 3000 : 1000000;
        for (int step = 0; step < steps; ++step) {
            std::string where = "round " + std::to_string(round) + " step " + std::to_string(step) +
                                " buffer " + std::to_string(bufferSize) + " capacity " + std::to_string(capacity);
            bool modelEnd = model.AtEnd();
            if (way == ReadWay::Runs && random() % 3 == 0) {
                takenInPlace += SkipSomeLines(file, model, capacity, random, where);
            } else if (random() % 3 == 0) {
                EXPECT_EQ(AtEnd(file), modelEnd) << where;
            } else {
                EXPECT_EQ(ReadOne(file, capacity, inPlace, takenInPlace), model.ReadLine(capacity)) << where;
            }
            if (::testing::Test::HasFailure()) return takenInPlace;
            if (modelEnd && step > 20) break;
        }
        EXPECT_TRUE(AtEnd(file));
        CloseLineFile(file);
        EXPECT_EQ(TakeIoError(), 0);
    }
    return takenInPlace;
}

TEST(LineOracleTest, ReadLineAndAtEndMatchTheByteModel) { CheckAgainstTheByteModel(20261216, ReadWay::ReadLine); }

// Lines looked at in the buffer consume the same bytes and show the same
// text as ReadLine, at every buffer boundary, Ctrl-Z and cut.
TEST(LineOracleTest, LinesInPlaceMatchTheByteModel) {
    EXPECT_GT(CheckAgainstTheByteModel(20261217, ReadWay::InPlace), 1000);
}

// Runs of lines skipped in the buffer, stopped by a refusal, their count,
// a line not whole in the buffer, a Ctrl-Z or the end, between single reads:
// the same lines in the same order, wherever the buffer's boundaries fall.
TEST(LineOracleTest, RunsOfLinesInPlaceMatchTheByteModel) {
    EXPECT_GT(CheckAgainstTheByteModel(20261218, ReadWay::Runs), 1000);
}

// A list's fills, which come from the host's read-ahead of a disk file, in
// the three ways: the same lines wherever the fills and the host's reads end.
TEST(LineOracleTest, ListFillsMatchTheByteModel) {
    CheckAgainstTheByteModel(20261105, ReadWay::ReadLine, Fills::Large);
    EXPECT_GT(CheckAgainstTheByteModel(20261106, ReadWay::InPlace, Fills::Large), 1000);
    EXPECT_GT(CheckAgainstTheByteModel(20261107, ReadWay::Runs, Fills::Large), 1000);
}

// Items, line ends and whole lines (WriteLine) written in any order give
// their concatenation, wherever the buffer's end falls.
TEST(LineOracleTest, WrittenItemsMatchTheirConcatenation) {
    ScratchDir dir;
    std::mt19937 random(1216);
    static char area[600];
    for (int round = 0; round < 200; ++round) {
        TakeIoError();
        LineFile file{};
        BindName(file, T(dir.At("OUT.TXT")));
        SetBuffer(file, area, static_cast<uint16_t>(1 + random() % 600));
        CreateForWriting(file);
        std::string expected;
        int items = static_cast<int>(random() % 60);
        for (int i = 0; i < items; ++i) {
            std::string text(random() % 300, static_cast<char>('a' + i % 26));
            if (random() % 3 == 0) {
                // a whole line in one statement, across the buffer's end or not
                WriteLine(file, T(text));
                expected += text + "\r\n";
                continue;
            }
            int width = static_cast<int>(random() % 320) - 10;
            if (width > static_cast<int>(text.size())) expected += std::string(width - text.size(), ' ');
            expected += text;
            WriteText(file, T(text), width);
            if (random() % 4 == 0) {
                EndLine(file);
                expected += "\r\n";
            }
        }
        CloseLineFile(file);
        ASSERT_EQ(TakeIoError(), 0);
        ASSERT_EQ(dir.Read("OUT.TXT"), expected) << "round " << round;
    }
}

// A whole line in one statement reaches the host when WriteText and EndLine
// would bring it there: after every line both files hold as many bytes, so
// a failed write comes at the same line.
TEST(LineOracleTest, WholeLinesReachTheHostAsItemsAndLineEndsDo) {
    ScratchDir dir;
    std::mt19937 random(1217);
    static char areas[2][300];
    for (int round = 0; round < 100; ++round) {
        TakeIoError();
        uint16_t size = static_cast<uint16_t>(1 + random() % 300);
        LineFile lines{}, items{};
        BindName(lines, T(dir.At("LINES.TXT")));
        BindName(items, T(dir.At("ITEMS.TXT")));
        SetBuffer(lines, areas[0], size);
        SetBuffer(items, areas[1], size);
        CreateForWriting(lines);
        CreateForWriting(items);
        for (int i = 0; i < 40; ++i) {
            std::string text(random() % 320, static_cast<char>('a' + i % 26));
            WriteLine(lines, T(text));
            WriteText(items, T(text));
            EndLine(items);
            ASSERT_EQ(dir.Read("LINES.TXT").size(), dir.Read("ITEMS.TXT").size()) << "round " << round << " line " << i;
        }
        CloseLineFile(lines);
        CloseLineFile(items);
        ASSERT_EQ(TakeIoError(), 0);
        ASSERT_EQ(dir.Read("LINES.TXT"), dir.Read("ITEMS.TXT")) << "round " << round;
    }
}

}  // namespace
