// The two name tests that decide whether a list line describes a table
// entry, and the literal walk that applies them to every entry in order.
// The walk is the reference that the name index must agree with.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "name_table.h"

// Whole-name test, then (only when it fails) base-name test: the entry, or
// its text up to and including its first ".", has its first occurrence in
// the upper-cased line at nameColumn. An empty entry passes neither.
bool PassesNameTests(const Name& entry, Text upperLine, uint8_t nameColumn);

// Every entry from 1 to nameCount through the name tests, in table order.
// Writes the passing entry numbers to entries and returns their count.
int LiteralMatches(const NameTable& table, Text upperLine, uint8_t nameColumn, uint16_t entries[NameTableSize]);
