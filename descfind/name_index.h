// The name index: finds the few table entries that can pass the name tests
// for a list line without walking the whole table, so the work per line does
// not grow with the number of names.
//
// Any entry that passes has its base (its text up to and including its first
// ".") standing at the name column, so the line's text from the name column
// up to and including the first "." there is the only key that can lead to
// it. Entries are bucketed by base in table order; a line with no "." at or
// after the name column, or with a key that is no base, has no candidates.
// Every stored name holds a "." (StoreName gives one to names without).
//
// Fixed static memory: 8192 hash slots, a 16384-byte filter in front of them,
// one bucket and one link per entry.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "line_file.h"
#include "name_table.h"

// Indexes entries 1 to nameCount as they stand now, replacing any earlier
// index (there is one, in static memory). Call after the scan; emptying
// entries later needs no update, as empty entries fail the tests.
void BuildNameIndex(const NameTable& table);

// The bucket of the line's key at nameColumn (letters upper-cased on the
// way), or 0 when no entry can pass for this line.
int CandidateBucket(Text line, uint8_t nameColumn);

// Passes over at most maxLines lines of the list that lie whole in its
// buffer and have no candidates (empty lines too), as CandidateBucket would
// find line by line, each seen at its first capacity characters; stops in
// front of the first line that may have some. Returns the lines passed over.
int PassLinesWithoutCandidates(LineFile& list, int maxLines, int capacity, uint8_t nameColumn);

// The bucket's entries that pass the name tests for the upper-cased line, in
// table order, as LiteralMatches would give them. Returns their count.
int IndexedMatches(const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]);
