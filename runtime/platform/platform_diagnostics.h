// The line on standard error that names a failure (platform_diagnostics.cpp),
// over platform_handles.h and platform_invocation.h.
#pragma once

#include <cstdint>

// Notes a failed service for ReportFailure: the object (a host path, or a
// handle's name), the host error (errno; 0 for none) and the DOS code the
// service answers with; words replace the host's own when given.
void NoteHostFailure(const char* object, int hostError, uint16_t code, const char* words = nullptr);
void NoteHandleFailure(int fd, int hostError, uint16_t code);
// Writes "<program>: <object>: <words>" and a line end on standard error.
void WriteDiagnostic(const char* object, const char* words);
