// A stand-in for ATCLOCK's command interpreter (COMSPEC): a script that
// writes its arguments, one a line, to <dir>/args, so a test sees exactly
// what the interpreter got, and ends with exit code 7, which ATCLOCK must
// not pass on. With `sleepSeconds` it first shows "COMMAND STARTED" and
// sleeps by the real clock, so a test can act while the command runs.
#pragma once

#include <string>

#include "scratch_dir.h"

// Writes <dir>/record.sh and returns its path.
std::string WriteRecorder(const ScratchDir& dir, int sleepSeconds = 0);
