#include "config_fields.h"

#include "numbers.h"

namespace {

bool IsBlank(char c) { return c == ' '; }
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Text WholeWord(Text line, uint8_t n) {
    Text word{line.data, 0};
    int p = 0;  // 0-based position of the next character to look at
    for (int count = 0; count < n; ++count) {
        while (p < line.length && IsBlankOrTab(line.data[p])) ++p;
        int start = p;
        while (p < line.length && !IsBlank(line.data[p])) ++p;
        word = Text{line.data + start, p - start};
        // p now stands on the blank that ended the word, or at the end;
        // the next word's walk steps over that blank like any other.
    }
    return word;
}

Word ExtractWord(Text line, uint8_t n) {
    Word result;
    Assign(result, WholeWord(line, n));
    return result;
}

int32_t DigitsValue(Text text) {
    WorkString digits;
    digits.Clear();
    for (int i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (c >= '0' && c <= '9') AppendChar(digits, c);
    }
    if (digits.Length() == 0) return 0;
    NumberResult number = NumberValue(digits.View());
    return number.errorPosition == 0 ? number.value : 0;
}

uint8_t ColumnOf(Text word) {
    uint8_t column = static_cast<uint8_t>(DigitsValue(word) & 0xFF);
    return column == 0 ? 1 : column;
}

bool IsCommentLine(Text line) {
    return line.length == 0 || line.data[0] == '%' || line.data[0] == ';';
}
