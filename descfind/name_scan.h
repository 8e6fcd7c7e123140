// The directory scan that fills a name table (DESCFIND's scan step): the
// directory search for the pattern, ordinary files only, in the order it
// returns them (ascending byte order), at most NameTableSize. Every program
// that takes the names DESCFIND takes scans through here.
#pragma once

#include "name_table.h"
#include "platform.h"

// Called before every 25th name is stored, with the count so far (0, 25,
// 50, ...); null for none.
using ScanProgress = void (*)(int count);

// Empties the table and fills it for the pattern. Afterwards DosError is 0
// when more names matched than the table holds (found then holds the first
// name not taken, and FindNext goes on from it), else the search's end code
// (18 no name left, 3 no such directory).
void ScanNames(NameTable& names, Text pattern, SearchRec& found, ScanProgress progress);
