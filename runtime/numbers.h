// Decimal and hexadecimal number texts of 32-bit values, as the programs
// read and write them. Neither operation fails: a bad text is reported by
// NumberValue's error position alone.
#pragma once

#include <cstdint>

#include "bounded_string.h"

// The decimal text of a value: digits without leading zeros, "-" in front of
// a negative value; at most 11 characters. Returns the length written to out.
int DecimalDigits(int32_t value, char out[11]);

// NumberText(value, width, target): the decimal text, right-aligned in a
// field of width characters; text and width are cut to the capacity N.
void NumberTextBytes(int32_t value, int width, char* chars, uint8_t& length, int capacity);
template <int N>
inline void NumberText(int32_t value, int width, BoundedString<N>& target) {
    NumberTextBytes(value, width, target.chars, target.length, N);
}

struct NumberResult {
    int32_t value;          // 0 on failure
    int16_t errorPosition;  // 0 = no error, else the 1-based position where the scan stopped
};

// NumberValue(text): leading blanks, an optional sign, decimal digits or "$"
// and hexadecimal digits, nothing after. 32-bit limits as the programs expect.
NumberResult NumberValue(Text text);
