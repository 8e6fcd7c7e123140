// The console's progress text while a list is searched: CR, "Lines: ", the
// count, ", missing ", the names still missing and six blanks that wipe out
// a longer earlier text; no line end. With the automatic check.
#pragma once

#include <cstdint>

void WriteProgress(int32_t lineCount, uint16_t missingCount);
