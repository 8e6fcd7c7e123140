// What the host knows of a handle, and writing all of a block to it
// (platform_handles.cpp). Calls no other platform file: every write of the
// layer ends here.
#pragma once

#include "platform.h"

// Whether a handle is a terminal, remembered per handle.
bool HandleIsTerminal(int fd);
// Forgets what is known of a handle (its kind and its name).
void ForgetHandle(int fd);
// The host path a handle was opened under, kept for its failures later;
// "standard input", "standard output" and "standard error" for 0 to 2.
void NameHandle(int fd, const char* path);
const char* HandleName(int fd);
// Writes all bytes, retrying partial writes and interruptions; returns 0 or
// the host errno, and the bytes written in done.
int WriteAllBytes(int fd, const char* bytes, long count, long& done);
