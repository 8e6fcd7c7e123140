// The filter in front of the name index. Most list lines name no entry, and
// this 16384-byte table, small enough to stay in the fastest cache, turns
// away all but about one in three hundred of them before the index is
// asked. Each base sets two bits of one 64-bit word, chosen by the hash of
// its filter word (its first eight characters, folded: name_keys.h), so a
// line needs one word and one product to be turned away. The short word and
// the folding let a few more lines through, never turn away one that has
// candidates. Text only: it lives in the name index (NameIndex), whose quick
// answer (NoCandidates) is this filter alone; CandidateBucket then asks the
// index's slots without it.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "name_keys.h"

constexpr uint32_t FilterWordCount = 2048;

struct NameFilter {
    uint64_t words[FilterWordCount];
};

inline uint64_t FilterBitsOf(uint32_t hash) {
    return (1ull << ((hash >> 11) & 63)) | (1ull << ((hash >> 17) & 63));
}

inline uint32_t FilterHash(uint64_t word) { return static_cast<uint32_t>((word * 0x9E3779B97F4A7C15ull) >> 32); }

// The hash of a base's filter word: its low bits choose the word, two more
// groups of six the bits a base sets there (FilterBitsOf).
inline uint32_t BaseFilterHash(Key base) {
    return FilterHash(FilterWordAt(reinterpret_cast<const char*>(&base.words.low), base.length));
}

// False when no entry can match the line by the name rules: it ends before
// nameColumn, or the filter turns its word there away. True leaves it to the
// index.
[[gnu::always_inline]] inline bool MayHaveCandidates(const NameFilter& filter, Text line, uint8_t nameColumn) {
    int room = line.length - (nameColumn - 1);
    if (room <= 0) return false;
    uint32_t hash = FilterHash(FilterWordAt(line.data + nameColumn - 1, room));
    uint64_t bits = FilterBitsOf(hash);
    return (filter.words[hash & (FilterWordCount - 1)] & bits) == bits;
}
