// ReadLine, ReadLineInPlace and AtEnd over arbitrary bytes, with a buffer
// area of any size from 1 to 65535 bytes and targets of any capacity,
// against a literal byte-by-byte model of the line rules: a line ends at CR
// or CR LF, LF is an ordinary character, Ctrl-Z ends the text, characters
// beyond the capacity are lost and the rest of the line is skipped. A third
// of the inputs read lines one at a time as the list matcher does: in place
// where the line lies whole in the buffer, through ReadLine where that
// declines; another third first skip runs of lines in the buffer with
// SkipLinesInPlace, as the matcher skips the lines it has no use for. First
// the input's text as plain bytes: every form of the stop marks
// (line_ends.h) must meet the model's text end and CRs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "exact_area.h"
#include "fuzz_check.h"
#include "line_ends.h"
#include "line_file.h"
#include "../tests/support/line_model.h"
#include "memory_files.h"

namespace {

constexpr char ContentName[] = "LINES.TXT";

std::string_view ReadWith(LineFile& file, int capacity) {
    // An area of exactly the capacity, so a write past it is caught.
    static ExactArea<255> line;
    char* chars = line.Sized(capacity);
    uint8_t length = 0xEE;
    ReadLineBytes(file, chars, length, capacity);
    return std::string_view(chars, length);
}

// Where the bytes a line is shown in lie.
struct Area {
    const char* start;
    int size;
};

// The bytes of the file's last fill: in its buffer, or where the host
// read them (the fuzz build's files lay them outside it).
Area FillArea(const LineFile& file) { return Area{FillOf(file), file.end}; }

// How an input reads its lines.
enum class Way : uint8_t { ReadLineOnly, InPlace, Runs };

// A line shown in place, which must lie among the bytes of the fill.
std::string_view InArea(Text line, Area area, const char* what) {
    bool inside = line.data >= area.start && line.length >= 0 && line.data + line.length <= area.start + area.size;
    Expect(inside, what, "outside the fill", "inside the fill");
    return std::string_view(line.data, static_cast<size_t>(line.length));
}

// The next line: in place when the way allows and ReadLineInPlace takes it,
// otherwise through ReadLine.
std::string_view ReadNext(LineFile& file, int capacity, Way way) {
    Text line{nullptr, -1};
    if (way == Way::ReadLineOnly || !ReadLineInPlace(file, line, capacity)) return ReadWith(file, capacity);
    return InArea(line, FillArea(file), "ReadLineInPlace");
}

// A run of lines skipped in the buffer: each line shown must be the
// model's next, and is taken, until the one after the first take lines,
// which is refused; the run also ends at a line that is not whole in the
// buffer. The count skipped must match.
void SkipRun(LineFile& file, int capacity, int take, ModelFile& model) {
    int offered = 0;
    int skipped = SkipLinesInPlace(file, 64, capacity, [&](Text line) {
        if (offered++ == take) return false;
        ExpectSame("SkipLinesInPlace", InArea(line, FillArea(file), "SkipLinesInPlace"), model.ReadLine(capacity));
        return true;
    });
    ExpectSameNumber("SkipLinesInPlace count", skipped, offered < take ? offered : take);
}

// What a form marks, against the model: the text's end and every CR before
// it. The text lies in an area of exactly its size and the marks in exactly
// the words the form may write.
void ExpectMarked(const char* form, StopMarker marker, const std::string& bytes, int textEnd,
                  const std::vector<int>& crs) {
    static ExactArea<MarkedBytesMax> text;
    static ExactArea<8 * MarkWordsMax> room;
    int count = static_cast<int>(bytes.size());
    char* at = text.Sized(count > 0 ? count : 1);
    std::memcpy(at, bytes.data(), bytes.size());
    int words = (count + 63) / 64;
    auto* marks = reinterpret_cast<uint64_t*>(room.Sized(8 * (words > 0 ? words : 1)));
    ExpectSameNumber(form, marker(at, count, marks), textEnd);
    size_t met = 0;
    for (int i = 0; i < textEnd; ++i) {
        if (((marks[i / 64] >> (i % 64)) & 1) == 0) continue;
        ExpectSameNumber(form, i, met < crs.size() ? crs[met] : -1);
        ++met;
    }
    ExpectSameNumber(form, static_cast<long long>(met), static_cast<long long>(crs.size()));
}

// Every form of the stop marks this build and processor have meets the
// model's text end and CRs.
void CheckScans(const std::string& bytes) {
    if (bytes.size() > static_cast<size_t>(MarkedBytesMax)) return;  // a buffer holds no more
    int textEnd = static_cast<int>(TextEndOf(bytes.data(), bytes.size()));
    static std::vector<int> crs;
    crs = ModelCarriageReturns(bytes, 0, textEnd);
    for (int f = 0; f < ScanFormCount; ++f) {
        StopMarker marker = MarkerOf(static_cast<ScanForm>(f));
        if (marker != nullptr) ExpectMarked(ScanFormName(static_cast<ScanForm>(f)), marker, bytes, textEnd, crs);
    }
}

void ExpectNoCode(const char* where) { ExpectSameNumber(where, PendingIoError, 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint16_t bufferSize = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(1, 300)
                                           : in.ConsumeIntegralInRange<uint16_t>(1, 65535);
    Way way = static_cast<Way>(in.ConsumeIntegralInRange<uint8_t>(0, 2));
    uint8_t ops[64];
    size_t opCount = in.ConsumeData(ops, in.ConsumeIntegralInRange<size_t>(0, sizeof ops));
    static ModelFile model;  // static: its strings keep their room from input to input
    model.bytes.resize(in.remaining_bytes());
    in.ConsumeData(model.bytes.data(), model.bytes.size());
    model.next = 0;
    PutMemoryFile(ContentName, model.bytes);
    CheckScans(model.bytes);

    TakeIoError();
    static LineFile file;
    std::memset(&file, 0, sizeof file);
    BindName(file, Lit(ContentName));
    static ExactArea<65535> store;
    char* buffer = store.Sized(bufferSize);
    SetBuffer(file, buffer, bufferSize);
    OpenForReading(file);
    ExpectNoCode("OpenForReading");

    // The chosen mix of end tests and reads of any capacity (op 0 is an end test).
    for (size_t i = 0; i < opCount; i++) {
        uint8_t op = ops[i];
        if (op == 0) {
            ExpectSameNumber("AtEnd", AtEnd(file), model.AtEnd());
        } else {
            if (way == Way::Runs) SkipRun(file, op, op % 4, model);
            ExpectSame("ReadLine", ReadNext(file, op, way), model.ReadLine(op));
        }
        ExpectNoCode("after an operation");
    }
    // Then the rest of the text as a program reads it: end test, line, ...
    for (size_t guard = 0; guard <= model.bytes.size() + 1; guard++) {
        if (way == Way::Runs) SkipRun(file, 255, 64, model);
        bool atEnd = AtEnd(file);
        ExpectSameNumber("AtEnd (rest)", atEnd, model.AtEnd());
        if (atEnd) break;
        ExpectSame("ReadLine (rest)", ReadNext(file, 255, way), model.ReadLine(255));
    }
    // At the end no line lies in the fill, every further read gives
    // nothing and the end test stays true.
    Text none{nullptr, -1};
    ExpectSameNumber("ReadLineInPlace at the end", ReadLineInPlace(file, none, 255), false);
    ExpectSameNumber("SkipLinesInPlace at the end", SkipLinesInPlace(file, 64, 255, [](Text) { return true; }), 0);
    ExpectSame("ReadLine at the end", ReadWith(file, 255), "");
    ExpectSameNumber("AtEnd at the end", AtEnd(file), true);
    ExpectNoCode("at the end");
    CloseLineFile(file);
    ExpectNoCode("CloseLineFile");
    return 0;
}
