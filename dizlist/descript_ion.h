// The directory's DESCRIPT.ION, the 4DOS form: one line per file, its name
// (or a long name in double quotes), blanks, its description; anything from
// a 0x04 byte on is 4DOS's own data and dropped. Lines end in CR LF, CR or
// LF; a Ctrl-Z ends the text. Read in blocks through one fixed buffer, a
// line of any length in constant memory.
#pragma once

#include <cstdint>

#include "bounded_string.h"

struct DescriptLine {
    BoundedString<255> name;   // as written, quotes taken away
    bool nameWhole;            // at most 255 characters, a quoted one closed
    BoundedString<242> text;   // the description as the list holds it (WriteEntryLine)
};

struct DescriptReader {
    int32_t handle;
    int position, filled;
    bool atEnd;         // the file's end or its Ctrl-Z reached
    bool afterReturn;   // the last line ended in CR: an LF next is its end too
    char block[16384];
};

// Opens the file, a DOS name; 0, or the failure's code (2 when there is none).
uint16_t OpenDescriptIon(DescriptReader& reader, Text name);
// The next line; false at the end of the text. A failed read ends it too,
// its code pending.
bool NextDescriptLine(DescriptReader& reader, DescriptLine& line);
void CloseDescriptIon(DescriptReader& reader);
