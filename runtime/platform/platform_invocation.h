// What the program was started with (platform_invocation.cpp), over
// platform_path_search.h.
#pragma once

// Argument 0 as given, without its directory ("" before the start).
const char* ProgramName();
// Records that name alone (the rest of the arguments: at the start).
void RecordProgramName(int argc, char** argv);
// Records the name, argument 0's path and the command tail; false, with the
// name alone recorded, for a tail longer than CommandTailMax (never cut).
bool RecordArguments(int argc, char** argv);
