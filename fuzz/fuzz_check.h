// What every fuzz target shares: a failed comparison with the literal model
// prints both sides and stops the run, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/support/escaped.h"

[[noreturn]] inline void Mismatch(const char* what, std::string_view got, std::string_view want) {
    std::fprintf(stderr, "MISMATCH in %s\n  got:  \"%s\"\n  want: \"%s\"\n", what, Escaped(got).c_str(),
                 Escaped(want).c_str());
    std::abort();
}

inline void Expect(bool ok, const char* what, std::string_view got, std::string_view want) {
    if (!ok) Mismatch(what, got, want);
}

// Views, so a comparison that holds costs no copy.
inline void ExpectSame(const char* what, std::string_view got, std::string_view want) {
    if (got != want) Mismatch(what, got, want);
}

inline void ExpectSameNumber(const char* what, long long got, long long want) {
    if (got != want) Mismatch(what, std::to_string(got), std::to_string(want));
}
