// Writing a line file: CreateForWriting or OpenForAppending on old bytes of
// any content, then any sequence of items (text, character, number, each in
// a field of any width), line ends and statement ends, through a buffer of
// any size, then CloseLineFile. The file must then hold exactly what a
// literal model writes: the old bytes (appending: cut at the first Ctrl-Z
// among their last 128 bytes), then each item right-aligned in its field,
// CR LF for each line end, nothing more and no Ctrl-Z.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "exact_area.h"
#include "fuzz_check.h"
#include "line_file.h"
#include "memory_files.h"

namespace {

constexpr char ContentName[] = "WRITTEN.TXT";

std::string ModelAppendStart(const std::string& old) {
    size_t from = old.size() > 128 ? old.size() - 128 : 0;
    size_t mark = old.find('\x1A', from);
    return mark == std::string::npos ? old : old.substr(0, mark);
}

// The model is the oracle, not code under test: left out of the coverage.
[[clang::no_sanitize("coverage")]] void ModelField(std::string& model, std::string_view text, int width) {
    for (int i = static_cast<int>(text.size()); i < width; i++) model += ' ';
    model += text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    bool appending = in.ConsumeBool();
    bool ownBuffer = in.ConsumeBool();
    uint16_t bufferSize = in.ConsumeIntegralInRange<uint16_t>(1, 2048);
    std::string old = in.ConsumeRandomLengthString(600);
    PutMemoryFile(ContentName, old);

    TakeIoError();
    static LineFile file;
    std::memset(&file, 0, sizeof file);
    BindName(file, Lit(ContentName));
    static ExactArea<2048> area;
    if (!ownBuffer) SetBuffer(file, area.Sized(bufferSize), bufferSize);
    if (appending) {
        OpenForAppending(file);
    } else {
        CreateForWriting(file);
    }
    ExpectSameNumber("open", PendingIoError, 0);

    static std::string model;  // static: its room kept from input to input
    model = appending ? ModelAppendStart(old) : "";
    while (in.remaining_bytes() > 0) {
        int width = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-3, 300) : 0;
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0: {
                std::string text = in.ConsumeRandomLengthString(300);
                if (text.size() > 255) text.resize(255);
                // The text and a NUL in an area of exactly that size, so a read past it is caught.
                static ExactArea<256> held;
                char* chars = held.Sized(static_cast<int>(text.size()) + 1);
                text.copy(chars, text.size());
                chars[text.size()] = '\0';
                WriteText(file, Text{chars, static_cast<int>(text.size())}, width);
                ModelField(model, text, width);
                break;
            }
            case 1: {
                char c = in.ConsumeIntegral<char>();
                WriteChar(file, c, width);
                ModelField(model, std::string_view(&c, 1), width);
                break;
            }
            case 2: {
                int32_t value = in.ConsumeIntegral<int32_t>();
                WriteNumber(file, value, width);
                ModelField(model, std::to_string(value), width);
                break;
            }
            case 3:
                EndLine(file);
                model += "\r\n";
                break;
            default:
                EndStatement(file);
                break;
        }
        ExpectSameNumber("after an item", PendingIoError, 0);
    }
    CloseLineFile(file);
    ExpectSameNumber("CloseLineFile", PendingIoError, 0);
    ExpectSame("file contents", MemoryFileBytes(ContentName), model);
    return 0;
}
