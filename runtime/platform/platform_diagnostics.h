// The one writer of every line on standard error (platform_diagnostics.cpp),
// over the host leaves; it keeps the program's name for its lines.
#pragma once

#include <cstdint>

#include "bounded_string.h"

// Argument 0 as given, without its directory ("" before the start).
const char* ProgramName();
// Records that name alone (the rest of the arguments: at the start).
void RecordProgramName(int argc, char** argv);

// Notes a failed service for the report of its code: the object (a host
// path, or a handle's name), the host error (errno; 0 for none) and the DOS
// code the service answers with; words replace the host's own when given.
void NoteHostFailure(Text object, int hostError, uint16_t code, Text words = Text{nullptr, 0});
void NoteHandleFailure(int fd, int hostError, uint16_t code);
// A path longer than its DOS limit is cut before it is used: warns
// "<program>: warning: <path>: longer than <limit> characters, cut to <cut
// path>", the whole path named, besides any line for a failure the cut path
// meets.
void SayCutPath(Text path, int limit);
// Whether the console's line is open: the last text byte written to
// standard output was not a line end (a clock reading, a progress count).
void MarkConsoleLine(bool open);
// After a child program that wrote where standard output shows: the line
// is as the child left it. A shared file tells by its last byte (read
// through /proc/self/fd/1 when the handle is open for writing only); on a
// terminal it is open when a break or quit key was typed while the child
// ran (the terminal echoed it); elsewhere (a pipe, a file that cannot be
// read) it is not known, and a diagnostic takes it as open.
void MarkConsoleLineAfterChild(bool keyBreakTyped);
// Ends the console's open line on standard error, where standard error
// shows where standard output does: before a child's output and at every
// way out, so the child's output and the shell's prompt start a line.
// Standard output's own bytes are not changed. A line that is not known to
// be open is left alone. Only async-signal-safe calls.
void EndConsoleLine();
