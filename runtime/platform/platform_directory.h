// A host directory read into a fixed buffer (platform_directory.cpp). One
// open stream per instance. Calls no other platform file.
#pragma once

#include <cstdint>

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
