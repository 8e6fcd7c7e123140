// The start of the command interpreter named by COMSPEC with the command
// tail " /C " and the command text, once the wait has reached its target.
#pragma once

#include <cstdint>

#include "bounded_string.h"

// Runs the command interpreter and waits for it, with the break and console
// handling swapped to the host's own around the run. Its exit code is not
// passed on: an exit code other than 0 or a signal that ended it is named on
// standard error. Returns the exit code for ATCLOCK: 0 once it has run;
// when it could not be started, a line on the console says so and the DOS
// error code (2 for a program that does not exist) is returned.
uint8_t StartCommand(Text commandText);

// Before the wait: finds the interpreter as StartCommand will. When it could
// not be started (COMSPEC unset, no such file or directory, no executable
// file), says so as StartCommand would and returns that exit code, so a
// night's wait never ends in a failed start; 0 otherwise.
uint8_t CheckCommandInterpreter();

// A command text of this length is refused before anything is shown when
// " /C " and it would not fit a child's command tail: the cut command could
// do anything. The refusal names the limit on standard error, exit code 1.
void RefuseCommandThatWouldBeCut(int commandLength);

// Before anything is shown: a COMSPEC that names a Unix shell (sh, bash, ...
// by its last component, in any letter case) takes no "/C", so the command
// would never run. One line on standard error says so and to leave COMSPEC
// unset (kvcommand is then used); the program ends with exit code 1.
void RefuseUnixShellAsInterpreter();
