// The line rules as a literal byte-by-byte model, shared by the fuzz
// targets: a line ends at CR or CR LF, LF is an ordinary character, Ctrl-Z
// ends the text, characters beyond the capacity are lost and the rest of
// the line is skipped. The model is the oracle, not code under test, so
// it is left out of the coverage that guides the fuzzer (and costs no
// callback per compared byte).
#pragma once

#include <string>

struct ModelFile {
    std::string bytes;
    size_t next = 0;
    std::string line;  // the last line read, its room kept from line to line

    [[clang::no_sanitize("coverage")]] bool AtEnd() const { return next >= bytes.size() || bytes[next] == '\x1A'; }

    [[clang::no_sanitize("coverage")]] const std::string& ReadLine(int capacity) {
        size_t start = next;
        while (next < bytes.size() && bytes[next] != '\r' && bytes[next] != '\x1A' &&
               static_cast<int>(next - start) < capacity) {
            next++;
        }
        line.assign(bytes, start, next - start);
        while (next < bytes.size() && bytes[next] != '\x1A') {
            char c = bytes[next++];
            if (c == '\r') {
                if (next < bytes.size() && bytes[next] == '\n') next++;
                break;
            }
        }
        return line;
    }
};
