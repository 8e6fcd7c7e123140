// How the wait reads two successive readings of the host's clock, whose
// local time can jump: a daylight-saving start or end, a clock stepped by
// NTP (a machine without a real-time clock boots with an old time and is set
// right later), a resume from suspend.
#pragma once

#include <cstdint>

#include "platform.h"
#include "time_fields.h"

enum class ClockStep : uint8_t {
    Steady,      // no target minute lies strictly between the two readings
    OverTarget,  // the later one passed over a target minute without showing it
    SetRight,    // it passed over one, but set far ahead of the time that passed
};

// A forward step of the local clock more than this far ahead of the time
// that really passed (the boot-time clock) is a clock being set right, not
// a night going by, as cron reads it.
constexpr int64_t SetRightStepMs = 3 * 60 * 60 * 1000;

// Where the later reading stands against the earlier one for the target:
// OverTarget when the later one, as a local date and time, is ahead of the
// earlier one with a target minute (of any day) strictly between them, and
// the clock ran no more than SetRightStepMs ahead of the boot-time clock;
// SetRight when it ran further ahead; Steady otherwise (the clock went back
// or a minute on, or the clock never shows the target).
ClockStep StepOverTarget(const ClockReading& earlier, const ClockReading& later, TargetTime target);
