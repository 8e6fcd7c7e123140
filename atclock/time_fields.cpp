/*
 * Reads the hour and minute of a time argument by fixed position and formats clock fields at a
 * fixed width. The conversion takes whatever it is given; two separate tests tell whether the text
 * was HH:MM and whether the clock can show the target.
 */
#include "time_fields.h"

#include "numbers.h"

int16_t ParseNumber(Text s) {
    if (s.length == 0) return 0;
    NumberResult read = NumberValue(s);
    if (read.errorPosition != 0) return 0;
    // Kept as a 16-bit value with no range test: "$10005" reads as 5.
    return static_cast<int16_t>(static_cast<uint16_t>(read.value & 0xFFFF));
}

WorkString ZeroPad(int32_t v, int w) {
    // Eleven characters hold the longest 32-bit value, -2147483648.
    BoundedString<11> digits;
    NumberText(v, 0, digits);
    WorkString t;
    t.Clear();
    for (int zeros = w - digits.Length(); zeros > 0; --zeros) AppendChar(t, '0');
    Append(t, digits.View());
    if (t.Length() > w) {
        WorkString cut;
        Assign(cut, "?");
        // For v = 123 and w = 2 the copy starts at position 3 and takes one character, giving
        // "?3".
        Append(cut, SubRange(t.View(), t.Length() - w + 2, w - 1).View());
        return cut;
    }
    return t;
}

TargetTime TargetTimeOf(Text timeArgument) {
    TargetTime target;
    target.hour = ParseNumber(SubRange(timeArgument, 1, 2).View());
    target.minute = ParseNumber(SubRange(timeArgument, 4, 2).View());
    return target;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(Text s, int at) { return (s.data[at] - '0') * 10 + (s.data[at + 1] - '0'); }

}  // namespace

bool IsWrittenAsClockTime(Text t) {
    // The length test comes first, so the fixed positions read below lie inside the text.
    if (t.length != 5 || t.data[2] != ':') return false;
    constexpr int DigitPlaces[] = {0, 1, 3, 4};
    for (int at : DigitPlaces)
        if (!IsDigit(t.data[at])) return false;
    return TwoDigits(t, 0) <= 23 && TwoDigits(t, 3) <= 59;
}

bool IsOnTheClock(TargetTime target) {
    return target.hour >= 0 && target.hour <= 23 && target.minute >= 0 && target.minute <= 59;
}
