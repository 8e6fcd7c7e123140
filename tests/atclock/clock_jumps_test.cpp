// StepOverTarget as a table: two successive readings of the clock (local
// date and time, and the boot-time clock) against a target minute.
#include <gtest/gtest.h>

#include "clock_jumps.h"

namespace {

// A reading: local date and time, and the boot-time clock in seconds.
ClockReading At(uint16_t year, uint8_t month, uint8_t day, uint16_t hour, uint16_t minute, uint16_t second,
                double bootSeconds) {
    // ClockReading holds the boot time in whole milliseconds, so 100.25 seconds become 100250.
    // Quarter seconds come out exact, so the cast cuts nothing off.
    return ClockReading{{year, month, day}, {hour, minute, second, 0}, static_cast<int64_t>(bootSeconds * 1000)};
}

struct StepCase {
    const char* what;
    ClockReading earlier, later;
    // Hour and minute as signed numbers with no range check here, so that rows can ask for 25:00
    // or -1:00, which no reading ever matches.
    TargetTime target;
    // Steady when the target minute was not jumped over, a clock set back included; OverTarget
    // when it was and local time gained at most three hours on the boot-time clock; SetRight when
    // it was and the gain is larger.
    ClockStep step;
};

// In seconds, the unit At takes for the boot-time clock.
constexpr int64_t Hour = 3600;

// The target counts as passed only when its minute lies strictly between the two readings:
// 02:29:59 to 02:31:00 passes 02:30, landing on 02:30:00 or leaving from 02:30:59 does not. The
// limit is on the gain, not on the span: 22:00:00 to 01:00:00 with no boot time gone gains 10800
// seconds and is OverTarget, one second more is SetRight, while 25 hours on both clocks gain
// nothing.
const StepCase Cases[] = {
    {"a quarter second on", At(2027, 6, 1, 2, 29, 59, 100), At(2027, 6, 1, 2, 29, 59, 100.25), {2, 30}, ClockStep::Steady},
    {"into the target minute: shown, not passed over", At(2027, 6, 1, 2, 29, 59, 100), At(2027, 6, 1, 2, 30, 0, 100.25),
     {2, 30}, ClockStep::Steady},
    {"out of the target minute", At(2027, 6, 1, 2, 30, 59, 100), At(2027, 6, 1, 2, 31, 0, 100.25), {2, 30},
     ClockStep::Steady},
    {"a daylight-saving start over the target", At(2027, 3, 28, 1, 59, 59, 100), At(2027, 3, 28, 3, 0, 0, 100.25),
     {2, 30}, ClockStep::OverTarget},
    {"a daylight-saving start short of the target", At(2027, 3, 28, 1, 59, 59, 100), At(2027, 3, 28, 3, 0, 0, 100.25),
     {3, 30}, ClockStep::Steady},
    {"a daylight-saving start onto the target", At(2027, 3, 28, 1, 59, 59, 100), At(2027, 3, 28, 3, 0, 0, 100.25),
     {3, 0}, ClockStep::Steady},
    {"one minute skipped, the target", At(2027, 6, 1, 2, 29, 59, 100), At(2027, 6, 1, 2, 31, 0, 100.25), {2, 30},
     ClockStep::OverTarget},
    {"over midnight", At(2027, 12, 31, 23, 59, 0, 100), At(2028, 1, 1, 0, 45, 0, 100.25), {0, 30}, ClockStep::OverTarget},
    {"over a leap day", At(2028, 2, 28, 23, 0, 0, 100), At(2028, 3, 1, 1, 0, 0, 100 + 26 * Hour), {0, 30},
     ClockStep::OverTarget},
    {"the target earlier in the day, passed over the next day", At(2027, 6, 1, 4, 0, 0, 100),
     At(2027, 6, 2, 5, 0, 0, 100 + 25 * Hour), {3, 0}, ClockStep::OverTarget},
    {"the clock back an hour", At(2027, 10, 31, 2, 59, 59, 100), At(2027, 10, 31, 2, 0, 0, 100.25), {2, 30},
     ClockStep::Steady},
    {"the clock back a day", At(2027, 6, 2, 3, 0, 0, 100), At(2027, 6, 1, 1, 0, 0, 100.25), {2, 30}, ClockStep::Steady},
    {"a resume from suspend: the boot-time clock ran on too", At(2027, 6, 1, 22, 0, 0, 100),
     At(2027, 6, 2, 6, 0, 0, 100 + 8 * Hour), {23, 30}, ClockStep::OverTarget},
    {"a step of three hours ahead of the time that passed", At(2027, 6, 1, 22, 0, 0, 100),
     At(2027, 6, 2, 1, 0, 0, 100), {23, 30}, ClockStep::OverTarget},
    {"a step a second more", At(2027, 6, 1, 22, 0, 0, 100), At(2027, 6, 2, 1, 0, 1, 100), {23, 30}, ClockStep::SetRight},
    {"a clock set right by days", At(2026, 1, 1, 22, 0, 0, 30), At(2027, 6, 3, 7, 0, 0, 31), {3, 0},
     ClockStep::SetRight},
    {"set right, passing no target", At(2027, 6, 3, 7, 0, 0, 100), At(2027, 6, 3, 23, 29, 59, 100.25), {23, 30},
     ClockStep::Steady},
    {"a target the clock never shows", At(2027, 6, 1, 1, 0, 0, 100), At(2027, 6, 3, 1, 0, 0, 100 + 48 * Hour),
     {25, 0}, ClockStep::Steady},
    {"a negative target", At(2027, 6, 1, 1, 0, 0, 100), At(2027, 6, 3, 1, 0, 0, 100 + 48 * Hour), {-1, 0},
     ClockStep::Steady},
    {"a date before 1970", At(1969, 12, 31, 23, 0, 0, 100), At(1970, 1, 1, 1, 0, 0, 100 + 2 * Hour), {0, 0},
     ClockStep::OverTarget},
};

TEST(ClockJumps, StepOverTarget) {
    for (const StepCase& c : Cases) {
        // The casts compare the results as plain numbers, and c.what names the failing row; EXPECT
        // lets the later rows run on.
        EXPECT_EQ(static_cast<int>(StepOverTarget(c.earlier, c.later, c.target)), static_cast<int>(c.step)) << c.what;
    }
}

}  // namespace
