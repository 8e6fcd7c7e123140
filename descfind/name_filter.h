// The filter in front of the name index. Most list lines name no entry, and
// this 16384-byte table, small enough to stay in the fastest cache, turns
// away all but about one in three hundred of them before the index is
// asked. Each base sets two bits of one 64-bit word, chosen by the hash of
// its folded key (name_keys.h), so a line needs one word to be turned away.
// Folding lets a few more lines through, never turns away one that has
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

// Lets lines with this folded key through from now on.
inline void AddToFilter(NameFilter& filter, KeyWords folded) {
    uint32_t hash = KeyHash(folded);
    filter.words[hash & (FilterWordCount - 1)] |= FilterBitsOf(hash);
}

// False when no entry can match the line by the name rules: it has no key at
// nameColumn, or the filter turns its key away. True leaves it to the index.
[[gnu::always_inline]] inline bool MayHaveCandidates(const NameFilter& filter, Text line, uint8_t nameColumn) {
    Key key = FoldedKey(WordsAtColumn(line, nameColumn));
    if (key.length == 0) return false;
    uint32_t hash = KeyHash(key.words);
    uint64_t bits = FilterBitsOf(hash);
    return (filter.words[hash & (FilterWordCount - 1)] & bits) == bits;
}
