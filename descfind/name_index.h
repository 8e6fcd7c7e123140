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
// Fixed static memory: 8192 hash slots, the 16384-byte filter in front of
// them, one bucket and one link per entry.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "name_filter.h"
#include "name_table.h"

// Indexes entries 1 to nameCount as they stand now, replacing any earlier
// index (there is one, in static memory). Call after the scan; emptying
// entries later needs no update, as empty entries fail the name rules.
void BuildNameIndex(const NameTable& table);

// The index's own filter in front of its slots, read by NoCandidates
// inline; nothing else uses it.
extern NameFilter IndexFilter;

// The index's quick answer: true when no entry can match the line (it has no
// key at nameColumn, or the filter turns its key away); false leaves the
// line to CandidateBucket. Inline, a few instructions and no call, so a run
// over the lines of a buffer stays in registers.
[[gnu::always_inline]] inline bool NoCandidates(Text line, uint8_t nameColumn) {
    return !MayHaveCandidates(IndexFilter, line, nameColumn);
}

// The index's exact answer: the bucket of the line's key at nameColumn
// (letters upper-cased on the way), or 0 when no entry can match this line.
// Asks the slots alone, so a line that NoCandidates let through is not
// filtered twice.
int CandidateBucket(Text line, uint8_t nameColumn);

// The bucket's entries that match the upper-cased line by the name rules,
// in table order: the entries the walk over the whole table would find.
// Writes their numbers to entries and returns their count.
int IndexedMatches(const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]);
