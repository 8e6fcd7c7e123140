// The names that need a description: every file matching the search pattern,
// in the order the directory search returns them (DESCFIND's scan step), at
// most 4000, and the name rules a list line is matched by. A found name is
// emptied in place, so entry numbers stay fixed for the whole run and an
// empty entry never matches again.
#pragma once

#include <cstdint>

#include "bounded_string.h"

constexpr int NameTableSize = 4000;
constexpr int NameCapacity = 12;
using Name = BoundedString<NameCapacity>;

// The table and its counts, one record that the scan fills and the matcher
// works on. Entries 1 to nameCount are filled; index 0 is unused so entry
// numbers read as they do in the algorithm. missingCount is the names not
// yet found, always the number of non-empty entries.
struct NameTable {
    Name entries[NameTableSize + 1];
    uint16_t nameCount;
    uint16_t missingCount;
};

// The stored form of a directory name: a name without "." gets one appended,
// so README is kept as README. and matches only a list line with the dot.
inline void StoreName(NameTable& table, int entry, Text name) {
    Name& stored = table.entries[entry];
    Assign(stored, name);
    bool point = false;
    for (int i = 0; i < stored.length; ++i) point |= stored.chars[i] == '.';
    if (!point) AppendChar(stored, '.');
}

// Empties the table: no names, none missing.
inline void ClearNames(NameTable& table) {
    for (int i = 1; i <= NameTableSize; ++i) table.entries[i].Clear();
    table.nameCount = 0;
    table.missingCount = 0;
}

// Stores the name as the next entry, which counts as missing. The caller
// keeps nameCount below NameTableSize.
inline void AddName(NameTable& table, Text name) {
    ++table.nameCount;
    StoreName(table, table.nameCount, name);
    ++table.missingCount;
}

// The name rules, which decide whether a list line describes an entry: the
// whole-name rule, then (only when it fails) the base-name rule: the entry,
// or its text up to and including its first ".", has its first occurrence
// in the upper-cased line at nameColumn. An empty entry matches no line.
// The name index finds the entries to put through them; the tests' walk
// over the whole table (tests/descfind/literal_matches.h) is its reference.
inline bool EntryMatchesLine(const Name& entry, Text upperLine, uint8_t nameColumn) {
    if (entry.Length() == 0) return false;
    if (PositionOf(entry.View(), upperLine) == nameColumn) return true;
    int dot = PositionOf(Lit("."), entry.View());
    return PositionOf(Text{entry.chars, dot}, upperLine) == nameColumn;
}
