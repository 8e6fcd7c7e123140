// Decimal number texts and the scan of a number text, with the 32-bit
// limits the programs rely on.
#include "numbers.h"

int DecimalDigits(int32_t value, char out[11]) {
    // The magnitude in unsigned arithmetic, so -2147483648 needs no special case.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Ten places hold the largest magnitude, 2147483648; the sign goes straight to out, which gets
    // no terminating NUL.
    char reversed[10];
    int digits = 0;
    // The test comes after the body so that 0 still yields one digit.
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int n = 0;
    if (value < 0) out[n++] = '-';
    while (digits > 0) out[n++] = reversed[--digits];
    return n;
}

void NumberTextBytes(int32_t value, int width, char* chars, uint8_t& length, int capacity) {
    char digits[11];
    int t = DecimalDigits(value, digits);
    // Cutting keeps the leading characters: 12345 at capacity 3 becomes "123". With both cuts,
    // blanks + t never exceeds capacity.
    if (t > capacity) t = capacity;
    if (width > capacity) width = capacity;
    int blanks = width > t ? width - t : 0;
    std::memset(chars, ' ', static_cast<size_t>(blanks));
    std::memcpy(chars + blanks, digits, static_cast<size_t>(t));
    length = static_cast<uint8_t>(blanks + t);
}

namespace {

constexpr uint32_t ScanLimit = 268435456;  // 2^28: one more digit could overflow 32 bits

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

NumberResult FailureAt(int index) { return NumberResult{0, static_cast<int16_t>(index + 1)}; }

}  // namespace

NumberResult NumberValue(Text text) {
    const char* s = text.data;
    int n = text.length;
    int i = 0;
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = i < n && s[i] == '$';
    if (hex) ++i;
    uint32_t value = 0;
    int digits = 0;
    for (; i < n; ++i) {
        int d = DigitValue(s[i], hex);
        if (d < 0) break;
        if (value >= ScanLimit) return FailureAt(i);
        value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
        ++digits;
    }
    if (digits == 0 || i < n) return FailureAt(i);
    if (!hex && (negative ? value > 2147483648u : value >= 2147483648u)) return FailureAt(i);
    if (negative) value = 0u - value;
    return NumberResult{static_cast<int32_t>(value), 0};
}
