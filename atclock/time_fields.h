// The two small conversions of the timed starter: reading a time field of
// the first argument as a number, and the fixed-width clock fields.
#pragma once

#include <cstdint>

#include "bounded_string.h"

// ParseNumber(s): 0 for an empty s or a text NumberValue rejects; otherwise
// the number's low 16 bits as a signed value ("07" 7, "$A" 10, "-5" -5).
int16_t ParseNumber(Text s);

// ZeroPad(v, w), w from 0 to 11: the decimal text of v with "0" in front up
// to w characters; a longer text becomes "?" and its last w - 1 characters.
WorkString ZeroPad(int32_t v, int w);

// The wait's target, as ParseNumber gives it: not checked against the clock's
// range, so a target the clock never shows waits until Escape.
struct TargetTime {
    int16_t hour;
    int16_t minute;
};

// The target from the time argument by position: characters 1-2 are the
// hour, 4-5 the minute; character 3 is not examined.
TargetTime TargetTimeOf(Text timeArgument);

// Whether the time argument is written HH:MM, hours 00-23, minutes 00-59.
bool IsWrittenAsClockTime(Text timeArgument);

// Whether the clock ever shows the target: hour 0-23 and minute 0-59.
bool IsOnTheClock(TargetTime target);
