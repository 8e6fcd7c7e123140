// The names that need a description: every file matching the search pattern,
// in the order the directory search returns them (DESCFIND's scan step), at
// most 4000. A found name
// is emptied in place, so entry numbers stay fixed for the whole run and an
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
void StoreName(NameTable& table, int entry, Text name);

// Empties the table: no names, none missing.
void ClearNames(NameTable& table);

// Stores the name as the next entry, which counts as missing. The caller
// keeps nameCount below NameTableSize.
void AddName(NameTable& table, Text name);
