// The line rules as a literal byte-by-byte model, the oracle of the line
// file tests and the fuzz targets alike: a line ends at CR or CR LF, LF is
// an ordinary character, Ctrl-Z ends the text, characters beyond the
// capacity are lost and the rest of the line is skipped; and the CRs that
// the lists of line_ends.h must meet. Under the fuzzer
// the model is left out of the coverage that guides it (and costs no
// callback per compared byte): it is the oracle, not code under test.
#pragma once

#include <string>
#include <vector>

#include "line_ends.h"

#if defined(__clang__)
#define KV_ORACLE_CODE [[clang::no_sanitize("coverage")]]
#else
#define KV_ORACLE_CODE
#endif

struct ModelFile {
    std::string bytes;
    size_t next = 0;
    std::string line;  // the last line read, its room kept from line to line

    KV_ORACLE_CODE bool AtEnd() const { return next >= bytes.size() || bytes[next] == CtrlZ; }

    KV_ORACLE_CODE const std::string& ReadLine(int capacity) {
        size_t start = next;
        while (next < bytes.size() && bytes[next] != CarriageReturn && bytes[next] != CtrlZ &&
               static_cast<int>(next - start) < capacity) {
            next++;
        }
        line.assign(bytes, start, next - start);
        while (next < bytes.size() && bytes[next] != CtrlZ) {
            char c = bytes[next++];
            if (c == CarriageReturn) {
                if (next < bytes.size() && bytes[next] == LineFeed) next++;
                break;
            }
        }
        return line;
    }
};

// The CRs among bytes[from] to bytes[textEnd - 1], in order, every byte
// looked at: what each form of the CR lists (line_ends.h) must meet.
KV_ORACLE_CODE inline std::vector<int> ModelCarriageReturns(const std::string& bytes, int from, int textEnd) {
    std::vector<int> found;
    for (int i = from; i < textEnd; ++i) {
        if (bytes[static_cast<size_t>(i)] == CarriageReturn) found.push_back(i);
    }
    return found;
}
