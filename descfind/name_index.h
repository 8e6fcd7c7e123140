// The name index: finds the few table entries that can match a list line by
// the name rules without walking the whole table, so the work per line does
// not grow with the number of names.
//
// Any entry that matches has its base (its text up to and including its first
// ".") standing at the name column, so the line's key there (name_keys.h) is
// the only one that can lead to it. Entries are bucketed by base in table
// order; a line without a key, or with a key that is no base, has no
// candidates. Every stored name holds a "." (StoreName gives one to names
// without). Text only: the index never sees the list file.
//
// Fixed memory, about 130 KB: 8192 hash slots, the 16384-byte filter in
// front of them, one bucket and one link per entry.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "name_filter.h"
#include "name_table.h"

constexpr int IndexSlotCount = 8192;  // a power of two, more than twice the table

struct IndexBucket {
    KeyWords base;        // a base name with its dot, as the upper-cased key of a line
    uint16_t first;       // entry numbers, linked through nextInBucket
    uint16_t last;
    uint16_t left;  // its entries not found yet
};

// A slot keeps the upper half of its key's hash beside the bucket number,
// so a probe that meets another key rarely has to look at the bucket.
struct IndexSlot {
    uint16_t bucket;  // 0 for a free slot
    uint16_t check;
};

// The index of one table, kept by the program in static memory and handed to
// the matcher.
struct NameIndex {
    NameFilter filter;  // in front of the slots
    IndexSlot slots[IndexSlotCount];
    IndexBucket buckets[NameTableSize + 1];
    uint16_t nextInBucket[NameTableSize + 1];
    uint8_t missingInWord[FilterWordCount];  // per filter word, its buckets with entries not found
    int bucketCount;
};

// Indexes entries 1 to nameCount as they stand now, replacing what the index
// held. Call after the scan. Emptying entries later needs no update, as
// empty entries fail the name rules; telling the index (EntryFound) lets
// the filter turn away the lines of names found already.
void BuildNameIndex(NameIndex& index, const NameTable& table);

// One entry of the bucket (CandidateBucket's answer) is found: once every
// entry of every base in the bucket's filter word is found, the filter turns
// the word's lines away.
void EntryFound(NameIndex& index, int bucket);

// The index's quick answer: true when no entry can match the line (it has no
// key at nameColumn, or the filter turns its key away); false leaves the
// line to CandidateBucket. Inline, a few instructions and no call, so a run
// over the lines of a buffer stays in registers.
[[gnu::always_inline]] inline bool NoCandidates(const NameIndex& index, Text line, uint8_t nameColumn) {
    return !MayHaveCandidates(index.filter, line, nameColumn);
}

// The index's exact answer: the bucket of the line's key at nameColumn
// (letters upper-cased on the way), or 0 when no entry can match this line.
// Asks the slots alone, so a line that NoCandidates let through is not
// filtered twice.
int CandidateBucket(const NameIndex& index, Text line, uint8_t nameColumn);

// The bucket's entries that match the upper-cased line by the name rules,
// in table order: the entries the walk over the whole table would find.
// Writes their numbers to entries and returns their count.
int IndexedMatches(const NameIndex& index, const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]);
