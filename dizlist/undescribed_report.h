// Which files of a directory FILES.BBS does not describe, and why: the
// names DESCFIND takes that have no entry line in FILES.BBS (no source held
// them), the names past the 4000th (DESCFIND takes the first 4000 in name
// order), and the regular files whose names are no DOS 8.3 names (the
// directory search never shows them). The directory's own FILES.BBS and
// DESCRIPT.ION are no files to describe and are not counted; a directory is
// no file at all. Written as DOS text on standard
// output, for the sysop to read after the night's rebuild; DESCFIND's own
// output, files and exit codes are not touched.
#pragma once

#include "bounded_string.h"
#include "name_table.h"
#include "platform.h"

// The report for the names taken from the directory by the search for
// searchPattern (DosError 0 when more names matched than were taken: the
// search is made again for those). filesBbs and directory are DOS names;
// pattern as given.
void WriteUndescribedReport(const NameTable& names, Text searchPattern, Text directory, Text pattern,
                            Text filesBbs);
