// The list dizlist writes: a file's description in the one form DESCFIND
// reads with the configuration words "1 14", the same bytes on every run.
//   - The description's text up to its first Ctrl-Z, split at CR LF, CR or
//     LF; each line without its trailing blanks; the empty lines before the
//     first and after the last line with text dropped; every other byte
//     kept as it is (the board's code page, ANSI colour bytes too).
//   - The first line: the file's stored name (upper case, NAME.EXT, README.
//     with its final dot, as DESCFIND matches it) padded with blanks to 13
//     characters, then the description's first line.
//   - Each further line: 13 blanks, then the line (an empty line inside the
//     description is 13 blanks alone), a continuation line for DESCFIND.
//   - Every line cut at 255 characters and ended by CR LF.
// A description without a line of text gives no line at all.
#pragma once

#include "bounded_string.h"
#include "line_file.h"

constexpr int ListNameWidth = 13;
constexpr int ListLineMax = 255;
// The most of a description line that can stand in the list.
constexpr int ListTextMax = ListLineMax - ListNameWidth;

// Writes the description as list lines, with the automatic check. Returns
// false, writing nothing, when no line has text.
bool WriteDescription(LineFile& list, Text storedName, Text description);

// The entry line of a one-line description already in its list form
// (without its trailing blanks, at most ListTextMax characters): the padded
// name and the text, cut at 255, CR LF.
void WriteEntryLine(LineFile& list, Text storedName, Text listText);
