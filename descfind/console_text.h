// Everything DESCFIND shows on the console, in one place: the banner and the
// usage lines, its own messages, the directory scan's and the list search's
// progress, and the words to a Linux user on standard error (--help, hints,
// warnings, notes). The steps of the program decide when; the texts are here.
// Standard output's lines run with the automatic check, except the banner and
// the usage lines.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "line_file.h"

// What --help shows: Linux text for a Linux user.
extern const char* const SynopsisText;

// The boxed banner in its colours on a cleared screen, one empty line below.
void ShowBanner();
// The usage lines, for a run without an argument.
void ShowUsage();

// The program's own console lines.
enum class ConsoleLine : uint8_t { NoConfig, NoFiles, NoFilesBbs, NoList, Creating, Appending, KeyboardAbort };
void ShowLine(ConsoleLine line);

// The directory scan: "Reading files " and the pattern as a line, then the
// number of names so far (0, 25, 50, ...) after a CR, no line end.
void ShowScanStart(Text pattern);
void ShowScanProgress(int count);

// The list search: the list's path as a line; the progress text every
// hundredth line (CR, "Lines: ", the count, ", missing ", the names still
// missing and six blanks that wipe out a longer earlier text; no line end);
// at the list's end the progress text once more and "Lines processed: ".
void ShowListPath(Text listPath);
void ShowProgress(int32_t lineCount, uint16_t missingCount);
void ShowListSummary(int32_t lineCount, uint16_t missingCount);

// A warning on standard error ("descfind: warning: ..."): the shell expanded
// an unquoted wildcard into several names, of which the first is used.
void HintAtExpandedWildcard();
// A warning: the arguments joined by blanks name an existing path, so a
// quoted path with a blank was split; the ways round instead.
void HintAtBlankInPath(Text joinedArguments);
// Standard error: a list that could not be opened, whose configuration line
// holds its path split at a blank (the words together name an existing
// file); the ways round.
void HintAtBlankInListPath(Text path);
// The words the refusal of a command line over 127 characters adds when it
// came in several arguments: a wildcard the shell expanded.
extern const char* const LongCommandLineHint;
// A warning when the file read had lines that end in LF alone, with the
// command that converts it; nothing otherwise.
void WarnOfLineFeedEnds(const LineFile& file);
// Standard error, beside "Keyboard abort": a key or waiting input ended the
// run early, so FILES.BBS lacks what the lists left unread.
void SayKeyboardAbort();
// The configuration file was in none of the places looked in (listed, the
// failure's code beside the program): noted for the line of its failure.
void NoteConfigNotFound(Text placesTried, uint16_t failure);
// A setup place whose directory cannot be searched: one warning line, and
// the search goes on.
void WarnOfUnsearchablePlace(HostPath place);
