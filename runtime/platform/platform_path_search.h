// A command name looked up on PATH (platform_path_search.cpp). Calls no
// other platform file.
#pragma once

#include "platform.h"

// A regular file that may be run.
bool IsProgramFile(const char* path);
// The first directory on PATH (an empty entry: the working directory) that
// holds name as a program file, its path in out (HostPathMax bytes).
bool FindOnPath(const char* name, char* out);
// The program that the package ships beside the running program file (its
// directory, symbolic links resolved), else the first of that name on PATH.
bool FindShippedProgram(const char* name, char* out);
