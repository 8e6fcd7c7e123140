// Host errors as DOS error codes (platform_errors.cpp). The same file holds
// DosError (platform.h), the error variable of the directory search and the
// child start. Calls no other platform file.
#pragma once

#include <cstdint>

// The nearest DOS code for a host error (errno); 162 for one without.
uint16_t DosCodeFromErrno(int hostError);
