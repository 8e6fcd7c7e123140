// Everything dizlist says besides its list and its report, in one place:
// --help, the refusals of a command line it cannot use, and the warnings,
// each one line on standard error, "dizlist: warning: <object>: <words>",
// the object shown without control bytes. The steps decide when; the texts
// are here.
#pragma once

#include <cstdint>

#include "archive_description.h"
#include "bounded_string.h"

// What --help shows: Linux text for a Linux user.
extern const char* const SynopsisText;

// The exit status of a command line dizlist cannot use.
constexpr uint8_t UsageExit = 2;

// Refusals: each one line, then the end with UsageExit.
[[noreturn]] void RefuseWithoutDirectory();
[[noreturn]] void RefuseExpandedWildcard(int count);
[[noreturn]] void RefuseBlankInPath(Text joinedArguments);
[[noreturn]] void RefuseDirectoryInPattern(Text pattern);
[[noreturn]] void RefuseLongPath(Text path, int limit);
// The directory search failed (no such directory): its failure's line.
[[noreturn]] void RefuseDirectory(uint16_t failure);

// One warning line for an archive that gave no description, or only a
// part of one; nothing for an outcome that needs none.
void WarnOfArchive(Text path, const ArchiveDescription& read);
void WarnOfMissingArj(Text path);
// A file that is no archive (or has no bytes), which no other source
// describes.
void WarnOfNoArchive(Text path, ArchiveOutcome outcome);
// More names match than DESCFIND takes: from the first one left out on.
void WarnOfNamesLeftOut(Text directory, Text firstLeftOut);
// DESCRIPT.ION is there but cannot be read.
void WarnOfUnreadableDescriptIon(Text path, uint16_t failure);
