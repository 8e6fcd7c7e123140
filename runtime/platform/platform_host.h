// The host leaves (platform_host.cpp): errors, handles, directory reading,
// PATH search. They call no other platform file (runtime/README.md: leaf).
#pragma once

#include <cstdint>

#include "platform.h"

// ---- errors (DosError, platform.h, is defined here too) ----
// The nearest DOS code for a host error (errno); 162 for one without.
uint16_t DosCodeFromErrno(int hostError);

// ---- handles ----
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

// ---- directory reading: into a fixed buffer, one open stream per instance ----
struct HostDirectory {
    int fd;
    int position, filled;
    uint8_t type;  // the last entry's kind as the directory read gave it (DT_*)
    alignas(8) char buffer[16384];
};
// False with errno set when the directory cannot be opened.
bool OpenHostDirectory(const char* path, HostDirectory& dir);
// The next entry's name ("." and ".." included); nullptr at the end. Its
// kind is left in dir.type (DT_UNKNOWN where the file system gives none).
const char* NextHostName(HostDirectory& dir);
void CloseHostDirectory(HostDirectory& dir);

// ---- PATH search ----
// A regular file that may be run.
bool IsProgramFile(const char* path);
// The first directory on PATH (an empty entry: the working directory) that
// holds name as a program file, its path in out (HostPathMax bytes).
bool FindOnPath(const char* name, char* out);

// ---- calls a port must look at: Linux has them, not every POSIX host ----
// A pipe whose two ends close on exec, with more flags (pipe2: Linux and the
// BSDs; elsewhere pipe and fcntl). 0, or -1 with errno set.
int PipeClosedOnExec(int ends[2], int flags);
