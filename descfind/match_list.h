// Reading one file list against the name table: every line that describes a
// missing name gives that name's entry line in FILES.BBS, followed by the
// continuation lines (lines beginning with a blank) that come after it. A
// found name is emptied and missingCount lowered, so no name is written twice.
// The matcher touches no console: the program hands it the key test and the
// progress text.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "line_file.h"
#include "name_index.h"
#include "name_table.h"

// Width of the name column of an entry line in FILES.BBS.
constexpr int EntryNameWidth = 13;

// What the matcher asks of the program at every hundredth line, in this
// order: whether a key is waiting (the list then ends after this line), then
// the progress text for the lines so far and the names still missing.
constexpr int32_t KeyTestEvery = 100;
struct MatchWatch {
    bool (*keyWaiting)();
    void (*showProgress)(int32_t lineCount, uint16_t missingCount);
};

// Reads the open list until it ends, a key is seen at a hundredth line, or
// no name is missing; returns the number of lines examined (continuation
// lines copied after a match are not counted). The entries are found with
// index, built for the table after its scan and told of each entry found.
// With the automatic check, except while continuation lines are copied.
int32_t MatchList(NameTable& table, NameIndex& index, LineFile& list, LineFile& filesBbs, uint8_t nameColumn,
                  uint8_t descColumn, const MatchWatch& watch);

// The entry line: the name less a final "." padded to 13, then the line from
// descColumn on, the whole cut to 255 characters. EntryLineBytes writes it
// to line and returns its length.
WorkString EntryLine(const Name& name, Text listLine, uint8_t descColumn);
int EntryLineBytes(const Name& name, Text listLine, uint8_t descColumn, char line[WorkString::Capacity]);
