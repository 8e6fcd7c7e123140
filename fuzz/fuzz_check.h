// What every fuzz target shares: a failed comparison with the literal model
// prints both sides and stops the run, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string Printable(const std::string& bytes) {
    std::string out;
    char hex[8];
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] inline void Mismatch(const char* what, const std::string& got, const std::string& want) {
    std::fprintf(stderr, "MISMATCH in %s\n  got:  \"%s\"\n  want: \"%s\"\n", what, Printable(got).c_str(),
                 Printable(want).c_str());
    std::abort();
}

inline void Expect(bool ok, const char* what, const std::string& got, const std::string& want) {
    if (!ok) Mismatch(what, got, want);
}

inline void ExpectSame(const char* what, const std::string& got, const std::string& want) {
    if (got != want) Mismatch(what, got, want);
}

inline void ExpectSameNumber(const char* what, long long got, long long want) {
    if (got != want) Mismatch(what, std::to_string(got), std::to_string(want));
}
