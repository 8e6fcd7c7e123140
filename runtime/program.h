// Program start and the plain program end, shared by every program.
#pragma once

#include <cstdint>

#include "platform.h"

// Start: the pending code is 0, the end list (program.cpp) is handed down
// to the platform, standard input and output are open on handles 0 and 1,
// the platform is set up; a screen program's standard output goes through
// the screen driver from here on.
void StartProgram(int argc, char** argv, ConsoleUse use);

// The plain end: writes out and closes standard input and output, restores
// the host and ends with the exit code. A failure to write out standard
// output's waiting text is not ended as success: it becomes the error stop
// with its code, so a full disk never passes unnoticed.
[[noreturn, gnu::noinline]] void EndProgram(uint8_t exitCode);
