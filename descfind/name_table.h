// The names that need a description: every file matching the search pattern,
// in the order the directory search returns them, at most 4000. A found name
// is emptied in place, so entry numbers stay fixed for the whole run and an
// empty entry never matches again.
#pragma once

#include <cstdint>

#include "bounded_string.h"

constexpr int NameTableSize = 4000;
constexpr int NameCapacity = 12;
using Name = BoundedString<NameCapacity>;

// Entries 1 to NameCount are filled; index 0 is unused so entry numbers
// read as they do in the algorithm.
extern Name NameTable[NameTableSize + 1];
extern uint16_t NameCount;
// The names not yet found; always the number of non-empty entries.
extern uint16_t MissingCount;

// The stored form of a directory name: a name without "." gets one appended,
// so README is kept as README. and matches only a list line with the dot.
void StoreName(int entry, Text name);

// Fills the table from the directory search for the pattern (ordinary files
// only), writing "Reading files " with the pattern as a console line and the
// progress number (0, 25, 50, ...) before every 25th name. With the check.
void ScanDirectory(Text pattern);
