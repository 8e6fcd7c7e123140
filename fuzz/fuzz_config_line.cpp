// The fields of a configuration line: ExtractWord, DigitsValue, the column
// rule (low 8 bits, 0 becomes 1) and the comment test, against a model that
// splits the line into all its words first and picks one.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config_fields.h"
#include "fuzz_check.h"

namespace {

// Every word of the line at its full length: blanks and tabs in front are
// skipped, a word ends at the next blank only.
std::vector<std::string> ModelWords(const std::string& line) {
    std::vector<std::string> words;
    size_t p = 0;
    for (;;) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) p++;
        size_t start = p;
        while (p < line.size() && line[p] != ' ') p++;
        words.push_back(line.substr(start, p - start));
        if (p >= line.size()) return words;
    }
}

std::string ModelWord(const std::string& line, int n) {
    if (n == 0) return "";
    std::vector<std::string> words = ModelWords(line);
    if (n > static_cast<int>(words.size())) return "";
    return words[static_cast<size_t>(n - 1)].substr(0, 80);
}

int64_t ModelDigitsValue(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits = digits.substr(first);
    if (digits.size() > 10) return 0;
    int64_t value = std::stoll(digits);
    return value > 2147483647 ? 0 : value;
}

int ModelColumn(const std::string& word) {
    int low = static_cast<int>(ModelDigitsValue(word) % 256);
    return low == 0 ? 1 : low;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    int n = in.ConsumeIntegral<uint8_t>();
    std::string line = in.ConsumeRemainingBytesAsString();
    if (line.size() > 255) line.resize(255);
    // Exactly the line on the heap, so a read past it is caught (never a
    // null pointer, which no caller hands in).
    std::unique_ptr<char[]> held(new char[line.size() + 1]);
    line.copy(held.get(), line.size());
    Text view{held.get(), static_cast<int>(line.size())};

    Word word = ExtractWord(view, static_cast<uint8_t>(n));
    ExpectSame("ExtractWord", std::string(word.chars, word.length), ModelWord(line, n));
    ExpectSameNumber("DigitsValue", DigitsValue(view), ModelDigitsValue(line));
    ExpectSameNumber("IsCommentLine", IsCommentLine(view), line.empty() || line[0] == '%' || line[0] == ';');

    // The three fields as the searcher takes them from a list line.
    Word path = ExtractWord(view, 1);
    Word nameWord = ExtractWord(view, 2);
    Word descWord = ExtractWord(view, 3);
    ExpectSame("ListPath", std::string(path.chars, path.length), ModelWord(line, 1));
    ExpectSameNumber("NameColumn", ColumnOf(nameWord.View()), ModelColumn(ModelWord(line, 2)));
    ExpectSameNumber("DescColumn", ColumnOf(descWord.View()), ModelColumn(ModelWord(line, 3)));
    return 0;
}
