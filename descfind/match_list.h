// Reading one file list against the name table: every line that describes a
// missing name gives that name's entry line in FILES.BBS, followed by the
// continuation lines (lines beginning with a blank) that come after it. A
// found name is emptied and MissingCount lowered, so no name is written twice.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "line_file.h"
#include "name_table.h"

// Width of the name column of an entry line in FILES.BBS.
constexpr int EntryNameWidth = 13;

// How the entries that pass for a line are found: the name index (the
// program's way) or the walk over the whole table (the reference).
enum class MatchMethod : uint8_t { Indexed, Literal };

// Reads the open list until it ends, a key is seen at a hundredth line, or
// no name is missing; returns the number of lines examined (continuation
// lines copied after a match are not counted). With the automatic check,
// except inside CopyContinuationLines.
int32_t MatchList(LineFile& list, LineFile& filesBbs, uint8_t nameColumn, uint8_t descColumn,
                  MatchMethod method = MatchMethod::Indexed);

// The text with a-z turned to A-Z; every other byte and the length unchanged.
WorkString UpperCase(Text text);

// The text followed by blanks up to the width, or unchanged when not shorter.
WorkString PadRight(Text text, int width);

// The console's progress text: CR, "Lines: ", the count, ", missing ",
// MissingCount and six blanks that wipe out a longer earlier text; no line end.
void WriteProgress(int32_t lineCount);

// The entry line: the name less a final "." padded to 13, then the line from
// descColumn on, the whole cut to 255 characters.
WorkString EntryLine(const Name& name, Text listLine, uint8_t descColumn);
