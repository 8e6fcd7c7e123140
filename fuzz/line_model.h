// The line rules as a literal byte-by-byte model, shared by the fuzz
// targets: a line ends at CR or CR LF, LF is an ordinary character, Ctrl-Z
// ends the text, characters beyond the capacity are lost and the rest of
// the line is passed over.
#pragma once

#include <string>

struct ModelFile {
    std::string bytes;
    size_t next = 0;

    bool AtEnd() const { return next >= bytes.size() || bytes[next] == '\x1A'; }

    std::string ReadLine(int capacity) {
        std::string line;
        while (next < bytes.size() && bytes[next] != '\r' && bytes[next] != '\x1A' &&
               static_cast<int>(line.size()) < capacity) {
            line += bytes[next++];
        }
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
