// ReadLine, ReadLineInPlace and AtEnd over arbitrary bytes, with a buffer
// area of any size from 1 to 65535 bytes and targets of any capacity,
// against a literal byte-by-byte model of the line rules: a line ends at CR
// or CR LF, LF is an ordinary character, Ctrl-Z ends the text, characters
// beyond the capacity are lost and the rest of the line is passed over. Half
// the inputs read every line as the list matcher does: in place where the
// line lies whole in the buffer, through ReadLine where that declines.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "exact_area.h"
#include "fuzz_check.h"
#include "line_file.h"
#include "line_model.h"
#include "memory_files.h"

namespace {

constexpr char ContentName[] = "LINES.TXT";

std::string_view ReadWith(LineFile& file, int capacity) {
    // An area of exactly the capacity, so a write past it is caught.
    static ExactArea<255> line;
    char* chars = line.Take(capacity);
    uint8_t length = 0xEE;
    ReadLineBytes(file, chars, length, capacity);
    return std::string_view(chars, length);
}

// The buffer area of the file being read.
struct Area {
    const char* start;
    int size;
};

// The next line, in place when inPlace and ReadLineInPlace takes it (a view
// into the buffer area, which it must lie in), otherwise through ReadLine.
std::string_view ReadNext(LineFile& file, int capacity, bool inPlace, Area area) {
    Text line{nullptr, -1};
    if (!inPlace || !ReadLineInPlace(file, line, capacity)) return ReadWith(file, capacity);
    bool inside = line.data >= area.start && line.length >= 0 && line.data + line.length <= area.start + area.size;
    Expect(inside, "ReadLineInPlace (a view into the buffer)", "outside", "inside");
    return std::string_view(line.data, static_cast<size_t>(line.length));
}

void ExpectNoCode(const char* where) { ExpectSameNumber(where, PendingIoError, 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint16_t bufferSize = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(1, 300)
                                           : in.ConsumeIntegralInRange<uint16_t>(1, 65535);
    bool inPlace = in.ConsumeBool();
    uint8_t ops[64];
    size_t opCount = in.ConsumeData(ops, in.ConsumeIntegralInRange<size_t>(0, sizeof ops));
    static ModelFile model;  // static: its strings keep their room from input to input
    model.bytes.resize(in.remaining_bytes());
    in.ConsumeData(model.bytes.data(), model.bytes.size());
    model.next = 0;
    PutMemoryFile(ContentName, model.bytes);

    TakeIoError();
    static LineFile file;
    std::memset(&file, 0, sizeof file);
    BindName(file, Lit(ContentName));
    static ExactArea<65535> store;
    char* buffer = store.Take(bufferSize);
    SetBuffer(file, buffer, bufferSize);
    Area area{buffer, bufferSize};
    OpenForReading(file);
    ExpectNoCode("OpenForReading");

    // The chosen mix of end tests and reads of any capacity (op 0 is an end test).
    for (size_t i = 0; i < opCount; i++) {
        uint8_t op = ops[i];
        if (op == 0) {
            ExpectSameNumber("AtEnd", AtEnd(file), model.AtEnd());
        } else {
            ExpectSame("ReadLine", ReadNext(file, op, inPlace, area), model.ReadLine(op));
        }
        ExpectNoCode("after an operation");
    }
    // Then the rest of the text as a program reads it: end test, line, ...
    for (size_t guard = 0; guard <= model.bytes.size() + 1; guard++) {
        bool atEnd = AtEnd(file);
        ExpectSameNumber("AtEnd (rest)", atEnd, model.AtEnd());
        if (atEnd) break;
        ExpectSame("ReadLine (rest)", ReadNext(file, 255, inPlace, area), model.ReadLine(255));
    }
    // At the end no line lies in the buffer, every further read gives
    // nothing and the end test stays true.
    Text none{nullptr, -1};
    ExpectSameNumber("ReadLineInPlace at the end", ReadLineInPlace(file, none, 255), false);
    ExpectSame("ReadLine at the end", ReadWith(file, 255), "");
    ExpectSameNumber("AtEnd at the end", AtEnd(file), true);
    ExpectNoCode("at the end");
    CloseLineFile(file);
    ExpectNoCode("CloseLineFile");
    return 0;
}
