#include "clock_jumps.h"

namespace {

constexpr int64_t MinutesPerDay = 24 * 60;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar: a
// local date counted as a number, whatever the zone's offset that day.
int64_t DayNumber(LocalDate date) {
    int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t month = date.month > 2 ? date.month - 3 : date.month + 9;
    int64_t dayOfYear = (153 * month + 2) / 5 + date.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The local date and time as the clock's face reads it, as a count.
int64_t LocalMinute(const ClockReading& r) { return DayNumber(r.date) * MinutesPerDay + r.time.hour * 60 + r.time.minute; }

int64_t LocalMs(const ClockReading& r) {
    return LocalMinute(r) * 60000 + r.time.second * 1000 + r.time.hundredths * 10;
}

// The first target minute after the reading's own minute.
int64_t NextTargetMinute(const ClockReading& r, TargetTime target) {
    int64_t minute = LocalMinute(r);
    int64_t within = minute % MinutesPerDay;
    if (within < 0) within += MinutesPerDay;  // a date before 1970
    int64_t day = minute - within;
    int64_t next = day + target.hour * 60 + target.minute;
    return next > minute ? next : next + MinutesPerDay;
}

}  // namespace

ClockStep StepOverTarget(const ClockReading& earlier, const ClockReading& later, TargetTime target) {
    if (!IsOnTheClock(target)) return ClockStep::Steady;
    if (NextTargetMinute(earlier, target) >= LocalMinute(later)) return ClockStep::Steady;
    int64_t aheadMs = (LocalMs(later) - LocalMs(earlier)) - (later.bootMs - earlier.bootMs);
    return aheadMs > SetRightStepMs ? ClockStep::SetRight : ClockStep::OverTarget;
}
