// The line rules as a literal byte-by-byte model, the oracle of the line
// file tests and the fuzz targets alike: a line ends at CR or CR LF, LF is
// an ordinary character, Ctrl-Z ends the text, characters beyond the
// capacity are lost and the rest of the line is skipped. Under the fuzzer
// the model is left out of the coverage that guides it (and costs no
// callback per compared byte): it is the oracle, not code under test.
#pragma once

#include <string>

#if defined(__clang__)
#define KV_ORACLE_CODE [[clang::no_sanitize("coverage")]]
#else
#define KV_ORACLE_CODE
#endif

struct ModelFile {
    std::string bytes;
    size_t next = 0;
    std::string line;  // the last line read, its room kept from line to line

    KV_ORACLE_CODE bool AtEnd() const { return next >= bytes.size() || bytes[next] == '\x1A'; }

    KV_ORACLE_CODE const std::string& ReadLine(int capacity) {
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
