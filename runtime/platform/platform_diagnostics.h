// The line on standard error that names a failure (platform_diagnostics.cpp),
// over platform_handles.h and platform_invocation.h.
#pragma once

#include <cstdint>

// Notes a failed service for ReportFailure: the object (a host path, or a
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
