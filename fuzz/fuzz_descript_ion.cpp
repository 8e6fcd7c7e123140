// dizlist's DESCRIPT.ION reader: any bytes, read line by line through its
// fixed block, against a model that splits the whole text first: lines at
// CR LF, CR or LF up to a Ctrl-Z; a name, or a quoted long name (whole only
// when closed and followed by a blank or the end), at most 255 characters;
// blanks and tabs; the description up to a 04h byte, without its trailing
// blanks, cut at 242.
#include <cstdint>
#include <string>
#include <vector>

#include "descript_ion.h"
#include "error_stop.h"
#include "fuzz_check.h"
#include "memory_files.h"

namespace {

constexpr char FileName[] = "DESCRIPT.ION";

struct ModelLine {
    std::string name;
    bool whole;
    std::string text;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[clang::no_sanitize("coverage")]] ModelLine ModelOf(std::string line) {
    ModelLine m{"", true, ""};
    line = line.substr(0, line.find('\x04'));
    size_t p = 0;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        if (close == std::string::npos) {
            m.name = line.substr(1);
            m.whole = false;
            p = line.size();
        } else {
            m.name = line.substr(1, close - 1);
            p = close + 1;
            if (p < line.size()) {
                if (!IsBlank(line[p])) m.whole = false;
                ++p;
            }
        }
    } else {
        while (p < line.size() && !IsBlank(line[p])) ++p;
        m.name = line.substr(0, p);
    }
    if (m.name.size() > 255) {
        m.name.resize(255);
        m.whole = false;
    }
    while (p < line.size() && IsBlank(line[p])) ++p;
    std::string text = line.substr(p);
    size_t last = text.find_last_not_of(' ');
    text = last == std::string::npos ? "" : text.substr(0, last + 1);
    m.text = text.substr(0, 242);
    return m;
}

[[clang::no_sanitize("coverage")]] std::vector<ModelLine> Model(const std::string& bytes) {
    std::string text = bytes.substr(0, bytes.find('\x1A'));
    std::vector<ModelLine> lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(ModelOf(line));
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(ModelOf(line));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    PutMemoryFile(FileName, bytes);
    TakeIoError();
    static DescriptReader reader;
    static DescriptLine line;
    ExpectSameNumber("open", OpenDescriptIon(reader, Lit(FileName)), 0);
    std::vector<ModelLine> model = Model(bytes);
    size_t n = 0;
    while (NextDescriptLine(reader, line)) {
        if (n >= model.size()) Mismatch("line count", std::to_string(n + 1), std::to_string(model.size()));
        ExpectSame("name", std::string_view(line.name.chars, line.name.length), model[n].name);
        ExpectSameNumber("whole name", line.nameWhole, model[n].whole);
        ExpectSame("description", std::string_view(line.text.chars, line.text.length), model[n].text);
        ++n;
    }
    ExpectSameNumber("line count", static_cast<long long>(n), static_cast<long long>(model.size()));
    CloseDescriptIon(reader);
    ExpectSameNumber("pending code", TakeIoError(), 0);
    return 0;
}
