// ReadLine and AtEnd against a literal byte-by-byte model of the line rules,
// the line ends of plain bytes (line_ends.h: both forms of the CR scan, the
// line-end rule, the text end, the first line end) against the same model,
// and the item writer against plain concatenation, on random inputs with
// random buffer sizes and capacities, so buffer boundaries fall everywhere,
// between CR and LF included.
#include <gtest/gtest.h>

#include <cstring>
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

// The stops that a scan meets, in order, until it says there are no more.
template <typename Scan>
std::vector<int> ScannedStops(Scan scan) {
    std::vector<int> found;
    for (int stop = NextStop(scan); stop >= 0; stop = NextStop(scan)) found.push_back(stop);
    return found;
}

// The forms of the stop marks this build and processor have.
std::vector<ScanForm> FormsHere() {
    std::vector<ScanForm> forms;
    for (int f = 0; f < ScanFormCount; ++f) {
        if (MarkerOf(static_cast<ScanForm>(f)) != nullptr) forms.push_back(static_cast<ScanForm>(f));
    }
    return forms;
}

// The line ends of random texts from random start points, looked at as
// plain bytes: the memchr scan meets every CR of the text in order, every
// form of the marked scan meets every CR and Ctrl-Z in order (blocks, their
// tails and short texts alike), the build's first stop, the text end and
// the line-end rule are the model's, and the first line end is told apart.
TEST(LineOracleTest, LineEndsOfPlainBytesMatchTheByteModel) {
    std::mt19937 random(20261219);
    const std::vector<ScanForm> forms = FormsHere();
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = RandomText(random);
        std::string where = "round " + std::to_string(round);
        int size = static_cast<int>(bytes.size());
        size_t ctrlZ = bytes.find(CtrlZ);
        int textEnd = ctrlZ == std::string::npos ? size : static_cast<int>(ctrlZ);
        ASSERT_EQ(TextEndOf(bytes.data(), bytes.size()), static_cast<size_t>(textEnd)) << where;
        int from = size == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(size + 1));
        int end = from > textEnd ? from : textEnd;
        ASSERT_EQ(ScannedStops(PortableStartScan(bytes.data(), from, end)), ModelCarriageReturns(bytes, from, end))
            << "memchr, " << where;
        for (ScanForm form : forms) {
            ASSERT_EQ(ScannedStops(MarkedStartScan(bytes.data(), from, size, MarkerOf(form))),
                      ModelStops(bytes, from, size))
                << ScanFormName(form) << ", " << where;
        }
        int fillEnd = static_cast<int>(FillTextEnd(bytes.data(), bytes.size()));
        if (from <= fillEnd) {
            std::vector<int> stops = ModelStops(bytes, from, fillEnd);
            ASSERT_EQ(FirstStop(bytes.data() + from, fillEnd - from), stops.empty() ? fillEnd - from : stops[0] - from)
                << where;
        }
        for (int cr : ModelCarriageReturns(bytes, from, end)) {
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
        ASSERT_EQ(LineEndsOf(bytes.data(), fillEnd), expected) << where;
    }
}

// Every form of the marks against the model with a stop at every position
// of its vectors and at the block ends, at every alignment of the bytes: a
// CR, an LF beside a CR, a Ctrl-Z, and a second stop further on, over a
// text of letters that is not a whole number of blocks.
TEST(LineOracleTest, EveryScanFormMeetsStopsAtEveryLaneAndBlockEnd) {
    const std::vector<ScanForm> forms = FormsHere();
    const int length = 2 * StopBlock + 37;
    alignas(64) static char storage[64 + 3 * StopBlock];
    const char marks[] = {CarriageReturn, CtrlZ, LineFeed};
    for (int alignment = 0; alignment < 64; ++alignment) {
        for (int at = 0; at < length; ++at) {
            for (char mark : marks) {
                std::string bytes(static_cast<size_t>(length), 'a');
                bytes[static_cast<size_t>(at)] = mark;
                if (mark == LineFeed && at > 0) bytes[static_cast<size_t>(at) - 1] = CarriageReturn;
                int second = (at * 7 + alignment) % length;
                bytes[static_cast<size_t>(second)] = second % 2 == 0 ? CtrlZ : CarriageReturn;
                char* text = storage + alignment;
                std::memcpy(text, bytes.data(), bytes.size());
                int from = at % 3 == 0 ? 0 : (at % 5);
                std::vector<int> expected = ModelStops(bytes, from, length);
                for (ScanForm form : forms) {
                    ASSERT_EQ(ScannedStops(MarkedStartScan(text, from, length, MarkerOf(form))), expected)
                        << ScanFormName(form) << ", alignment " << alignment << ", stop at " << at;
                }
            }
        }
    }
}

// The forms agree with each other on random bytes of every value, block by
// block: the plain marks, a byte at a time, are the reference.
TEST(LineOracleTest, ScanFormsAgreeOnRandomBlocks) {
    std::mt19937 random(1218);
    const std::vector<ScanForm> forms = FormsHere();
    alignas(64) static char block[StopBlock + 64];
    for (int round = 0; round < 20000; ++round) {
        int alignment = static_cast<int>(random() % 64);
        char* at = block + alignment;
        int stopsOneIn = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < StopBlock; ++i) {
            int r = static_cast<int>(random());
            at[i] = r % stopsOneIn == 0 ? (r & 0x100 ? CarriageReturn : CtrlZ) : static_cast<char>(r >> 9);
        }
        uint64_t reference[StopWords];
        MarkerOf(ScanForm::Plain)(at, reference);
        for (ScanForm form : forms) {
            uint64_t marks[StopWords];
            MarkerOf(form)(at, marks);
            for (int k = 0; k < StopWords; ++k) ASSERT_EQ(marks[k], reference[k]) << ScanFormName(form) << ", round " << round;
        }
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
