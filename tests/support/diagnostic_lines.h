// What the tests ask of standard error, which a person reads on a terminal:
// whole lines, none holding a control byte (C0, DEL, C1 as UTF-8 C2h 80h-9Fh
// or as a byte 80h-9Fh outside a valid UTF-8 sequence), so no line becomes
// two and none moves the cursor.
#pragma once

#include <string>
#include <vector>

// The length of the valid UTF-8 sequence at s[i]; 0 when there is none.
inline size_t Utf8SequenceAt(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    unsigned lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    for (size_t k = 1; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

// Whether the text holds a control byte, the line ends in lines aside.
inline bool HoldsControlByte(const std::string& line) {
    for (size_t i = 0; i < line.size();) {
        unsigned c = static_cast<unsigned char>(line[i]);
        size_t length = Utf8SequenceAt(line, i);
        if (c < 0x20 || c == 0x7F) return true;
        if (length == 0 && c <= 0x9F) return true;  // a lone C1 byte
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F) return true;
        i += length == 0 ? 1 : length;
    }
    return false;
}

// The lines of standard error without their LF; a last line without one is
// kept with "<no line end>" after it, which no expected line holds.
inline std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(err.substr(start, end - start));
    if (start < err.size()) lines.push_back(err.substr(start) + "<no line end>");
    return lines;
}

// Whether every line is whole and safe, and each line holds the pieces
// asked for it, one list of pieces a line, in order.
inline bool SafeLinesHolding(const std::string& err, const std::vector<std::vector<std::string>>& pieces) {
    std::vector<std::string> lines = ErrorLines(err);
    if (lines.size() != pieces.size()) return false;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (HoldsControlByte(lines[n])) return false;
        for (const std::string& piece : pieces[n])
            if (lines[n].find(piece) == std::string::npos) return false;
    }
    return true;
}
