// The names DESCFIND takes from a directory, looked up by name: the name
// table holds them in the directory search's order, ascending byte order of
// the DOS names, so a lookup halves the table.
#pragma once

#include "bounded_string.h"
#include "name_table.h"

// The entry (1 to nameCount) that holds the name, or 0. The name is taken
// as DOS reads it: ASCII letters in any case, and a name without an
// extension with or without its final dot (README and README. are one).
int TakenEntryOf(const NameTable& names, Text name);

// The DOS name of a stored entry: without the dot that a name without an
// extension is stored with.
Text DosNameOfEntry(const Name& entry);

// Whether a DOS name (upper case, as DosNameOfEntry gives it) is one of the
// directory's own description files, FILES.BBS or DESCRIPT.ION: names that
// DESCFIND takes like any other, but no file to describe.
bool IsDescriptionFile(Text dosName);
