// ReadLine and AtEnd over arbitrary bytes, with a buffer area of any size
// from 1 to 65535 bytes and targets of any capacity, against a literal
// byte-by-byte model of the line rules: a line ends at CR or CR LF, LF is an
// ordinary character, Ctrl-Z ends the text, characters beyond the capacity
// are lost and the rest of the line is passed over.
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

void ExpectNoCode(const char* where) { ExpectSameNumber(where, PendingIoError, 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint16_t bufferSize = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(1, 300)
                                           : in.ConsumeIntegralInRange<uint16_t>(1, 65535);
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
    static ExactArea<65535> area;
    SetBuffer(file, area.Take(bufferSize), bufferSize);
    OpenForReading(file);
    ExpectNoCode("OpenForReading");

    // The chosen mix of end tests and reads of any capacity (op 0 is an end test).
    for (size_t i = 0; i < opCount; i++) {
        uint8_t op = ops[i];
        if (op == 0) {
            ExpectSameNumber("AtEnd", AtEnd(file), model.AtEnd());
        } else {
            ExpectSame("ReadLine", ReadWith(file, op), model.ReadLine(op));
        }
        ExpectNoCode("after an operation");
    }
    // Then the rest of the text as a program reads it: end test, line, ...
    for (size_t guard = 0; guard <= model.bytes.size() + 1; guard++) {
        bool atEnd = AtEnd(file);
        ExpectSameNumber("AtEnd (rest)", atEnd, model.AtEnd());
        if (atEnd) break;
        ExpectSame("ReadLine (rest)", ReadWith(file, 255), model.ReadLine(255));
    }
    // At the end every further read gives nothing and the end test stays true.
    ExpectSame("ReadLine at the end", ReadWith(file, 255), "");
    ExpectSameNumber("AtEnd at the end", AtEnd(file), true);
    ExpectNoCode("at the end");
    CloseLineFile(file);
    ExpectNoCode("CloseLineFile");
    return 0;
}
