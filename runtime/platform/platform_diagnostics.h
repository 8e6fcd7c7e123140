// The one writer of every line on standard error (platform_diagnostics.cpp),
// over the host leaves; it keeps the program's name for its lines.
#pragma once

#include <cstdint>

// Argument 0 as given, without its directory ("" before the start).
const char* ProgramName();
// Records that name alone (the rest of the arguments: at the start).
void RecordProgramName(int argc, char** argv);

// Notes a failed service for SayFailure: the object (a host path, or a
// handle's name), the host error (errno; 0 for none) and the DOS code the
// service answers with; words replace the host's own when given.
void NoteHostFailure(const char* object, int hostError, uint16_t code, const char* words = nullptr);
void NoteHandleFailure(int fd, int hostError, uint16_t code);
// Writes "<program>: <object>: <words>" and a line end on standard error;
// a line end first when standard error shows where standard output does
// (the same terminal, file or pipe) and the console's line is open there.
void WriteDiagnostic(const char* object, const char* words);
// Whether the console's line is open: the last text byte written to
// standard output was not a line end (a clock reading, a progress count).
void MarkConsoleLine(bool open);
