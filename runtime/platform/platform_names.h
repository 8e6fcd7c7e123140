// DOS names as host paths (platform_names.cpp), a host leaf over the
// directory reading and the diagnostics (runtime/README.md: leaf).
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "platform.h"

// The host path as the host is handed it, in out (HostPathMax bytes): only
// the letter case of components that do not exist as written is looked up,
// the last one too when resolveLast (a search pattern keeps it as written).
// Returns 0 or 3 (noted: too long, or a directory on the way missing or a
// file).
uint16_t ResolveHostPath(HostPath path, bool resolveLast, char* out);
// A DOS name as the host is handed it, in out: first a host path, where it
// enters the platform ("\" to "/", cut at a NUL, the drive replaced by its
// DOSDRIVE_ directory), then resolved as above. Returns 0 or 3 (noted: a
// drive without its variable, a path longer than the host takes, or as
// above).
uint16_t TranslateName(Text dosName, bool resolveLast, char* out);
// A DOS path as a search or a child start takes it: its first DosPathMax
// characters, the whole path named on standard error as cut when it is
// longer.
Text CutDosPath(Text path);
