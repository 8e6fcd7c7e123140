// The bounded-string operations kept out of line: SubRange, PositionOf and
// DeleteRange, which work on positions, and UpperCase and PadRight. Every
// result is cut silently; nothing here fails.
#include "bounded_string.h"

WorkString SubRange(Text s, int start, int count) {
    WorkString result;
    result.length = 0;
    if (start < 1) start = 1;
    if (start > s.length) return result;
    if (count < 0) count = 0;
    int rest = s.length - start + 1;
    int n = count < rest ? count : rest;
    Assign(result, Text{s.data + start - 1, n});
    return result;
}

int PositionOf(Text pattern, Text text) {
    if (pattern.length == 0 || pattern.length > text.length) return 0;
    int last = text.length - pattern.length;
    for (int i = 0; i <= last; ++i) {
        if (text.data[i] == pattern.data[0] &&
            std::memcmp(text.data + i, pattern.data, static_cast<size_t>(pattern.length)) == 0) {
            return i + 1;
        }
    }
    return 0;
}

void DeleteRangeBytes(char* chars, uint8_t& length, int start, int count) {
    if (count <= 0 || start <= 0 || start > 255) return;
    if (count > 255) count = 255;
    if (start > length) return;
    int keptFrom = start - 1 + count;  // 0-based index of the first character kept behind the run
    if (keptFrom >= length) {
        length = static_cast<uint8_t>(start - 1);
        return;
    }
    std::memmove(chars + start - 1, chars + keptFrom, static_cast<size_t>(length - keptFrom));
    length = static_cast<uint8_t>(length - count);
}

WorkString UpperCase(Text text) {
    WorkString result;
    Assign(result, text);
    for (int i = 0; i < result.length; ++i) result.chars[i] = UpperChar(result.chars[i]);
    return result;
}

WorkString PadRight(Text text, int width) {
    WorkString result;
    Assign(result, text);
    while (result.Length() < width) AppendChar(result, ' ');
    return result;
}
