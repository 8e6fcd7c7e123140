// The description of an ARJ archive, read by Debian's arj program: its
// listing finds FILE_ID.DIZ (else DESC.SDI) at the top level in any letter
// case, then "arj p" prints that one file, both on a pipe (the platform's
// child output: no shell, nothing extracted to disk, ARJ_SW ignored). The
// description is read into the same bounded buffer as a library's.
#pragma once

#include "archive_description.h"

// Outcomes as ReadArchiveDescription gives them; NotInstalled when there is
// no arj on PATH, Damaged with the words of what went wrong.
ArchiveDescription ReadArjDescription(Text dosPath, bool& notInstalled);
