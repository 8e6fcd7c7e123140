// ReadLine and AtEnd against a literal byte-by-byte model of the line rules,
// the line ends of plain bytes (line_ends.h: both forms of the CR scan, the
// line-end rule, the text end, the first line end) against the same model,
// and the item writer against plain concatenation, on random inputs with
// random buffer sizes and capacities, so buffer boundaries fall everywhere,
// between CR and LF included.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "line_ends.h"
#include "line_file.h"
#include "line_model.h"
#include "scratch_dir.h"
#include "text_view.h"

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

// The CRs that a form of the scan meets, in order, until it says there are no more.
template <typename Scan>
std::vector<int> ScannedCarriageReturns(Scan scan) {
    std::vector<int> found;
    for (int stop = NextCarriageReturn(scan); stop >= 0; stop = NextCarriageReturn(scan)) found.push_back(stop);
    return found;
}

// The line ends of random texts from random start points, looked at as
// plain bytes: each form of the scan meets every CR of the text in order (64-
// byte blocks, their tails and short texts alike), the first CR and the text
// end are the model's, the line-end rule steps past a CR and one LF, and the
// first line end is told apart.
TEST(LineOracleTest, LineEndsOfPlainBytesMatchTheByteModel) {
    std::mt19937 random(20261219);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = RandomText(random);
        std::string where = "round " + std::to_string(round);
        int size = static_cast<int>(bytes.size());
        size_t ctrlZ = bytes.find(CtrlZ);
        int textEnd = ctrlZ == std::string::npos ? size : static_cast<int>(ctrlZ);
        ASSERT_EQ(TextEndOf(bytes.data(), size), textEnd) << where;
        int from = size == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(size + 1));
        int end = from > textEnd ? from : textEnd;
        std::vector<int> crs = ModelCarriageReturns(bytes, from, end);
        ASSERT_EQ(ScannedCarriageReturns(PortableStartScan(bytes.data(), from, end)), crs) << "portable, " << where;
        ASSERT_EQ(ScannedCarriageReturns(StartScan(bytes.data(), from, end)), crs) << "the build's, " << where;
        ASSERT_EQ(FirstCarriageReturn(bytes.data() + from, end - from), crs.empty() ? end - from : crs[0] - from)
            << where;
        for (int cr : crs) {
            if (cr + 1 >= size) continue;  // the byte after the CR must be there
            ASSERT_EQ(PastLineEnd(bytes.data(), cr), cr + (bytes[static_cast<size_t>(cr) + 1] == LineFeed ? 2 : 1))
                << where;
        }
        size_t lf = bytes.find(LineFeed);
        std::vector<int> all = ModelCarriageReturns(bytes, 0, textEnd);
        int firstCr = all.empty() ? textEnd : all[0];
        LineEnds expected = lf != std::string::npos && static_cast<int>(lf) < firstCr ? LineEnds::LineFeedAlone
                            : !all.empty()                                        ? LineEnds::CarriageReturn
                                                                                  : LineEnds::NoneYet;
        ASSERT_EQ(LineEndsOf(bytes.data(), textEnd), expected) << where;
    }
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
// in refuseOneIn; every line skipped must be the model's next line. Returns
// how many were skipped.
int SkipSomeLines(LineFile& file, ModelFile& model, int capacity, std::mt19937& random, const std::string& where) {
    int maxLines = static_cast<int>(random() % 9);
    unsigned refuseOneIn = 1 + random() % 6;
    std::vector<std::string> shown;
    int skipped = SkipLinesInPlace(file, maxLines, capacity, [&](Text line) {
        if (random() % refuseOneIn == 0) return false;
        shown.emplace_back(line.data, static_cast<size_t>(line.length));
        return true;
    });
    EXPECT_EQ(skipped, static_cast<int>(shown.size())) << where;
    EXPECT_LE(skipped, maxLines) << where;
    for (const std::string& line : shown) EXPECT_EQ(line, model.ReadLine(capacity)) << where;
    return skipped;
}

enum class ReadWay : uint8_t { ReadLine, InPlace, Runs };

// Random texts, buffer sizes and capacities; returns how many lines were
// taken in place (or skipped in runs).
int CheckAgainstTheByteModel(uint32_t seed, ReadWay way) {
    bool inPlace = way != ReadWay::ReadLine;
    ScratchDir dir;
    std::mt19937 random(seed);
    static char area[1000];
    int takenInPlace = 0;
    for (int round = 0; round < 400; ++round) {
        TakeIoError();
        ModelFile model;
        model.bytes = RandomText(random);
        dir.Write("IN.TXT", model.bytes);
        uint16_t bufferSize = static_cast<uint16_t>(1 + random() % (round % 2 == 0 ? 8 : 700));
        LineFile file{};
        BindName(file, T(dir.At("IN.TXT")));
        SetBuffer(file, area, bufferSize);
        OpenForReading(file);
        EXPECT_EQ(TakeIoError(), 0);
        int capacity = 1 + static_cast<int>(random() % (round % 3 == 0 ? 12 : 255));
        for (int step = 0; step < 3000; ++step) {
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

}  // namespace
