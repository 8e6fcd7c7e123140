// DOS names as host paths (platform_names.cpp), a host leaf over the
// directory reading and the diagnostics (runtime/README.md: leaf).
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "platform.h"

// Translates a DOS name into a host path in out (HostPathMax bytes). When
// resolveLast is false the last component is left as written (a search
// pattern). Returns 0 or a DOS error code (3: a directory on the way is
// missing or is a file, or a drive has no DOSDRIVE_ variable).
uint16_t TranslateName(Text dosName, bool resolveLast, char* out);
// A host path as it is, in out (HostPathMax bytes): only the letter case of
// components that do not exist as written is looked up. Returns 0 or 3.
uint16_t ResolveHostPath(Text hostPath, char* out);
// A DOS path as a search or a child start takes it: its first DosPathMax
// characters, the whole path named on standard error as cut when it is
// longer.
Text CutDosPath(Text path);
