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

// The filter of the index BuildNameIndex made, for lines that may be
// skipped without asking the index.
const NameFilter& NameIndexFilter();

// The bucket of the line's key at nameColumn (letters upper-cased on the
// way), or 0 when no entry can match this line.
int CandidateBucket(Text line, uint8_t nameColumn);

// The bucket's entries that match the upper-cased line by the name rules,
// in table order: the entries the walk over the whole table would find.
// Writes their numbers to entries and returns their count.
int IndexedMatches(const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]);
