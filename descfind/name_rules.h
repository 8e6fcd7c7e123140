// The name rules that decide whether a list line describes a table entry.
// The name index finds the entries to put through them; the tests' walk
// over the whole table (tests/descfind/literal_matches.h) is its reference.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "name_table.h"

// Whole-name rule, then (only when it fails) base-name rule: the entry, or
// its text up to and including its first ".", has its first occurrence in
// the upper-cased line at nameColumn. An empty entry matches no line.
bool EntryMatchesLine(const Name& entry, Text upperLine, uint8_t nameColumn);
