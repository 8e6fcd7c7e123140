// NumberValue, NumberText and DecimalDigits against literal models written
// straight from their rules, one character at a time.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "numbers.h"

namespace {

// An errorPosition of 0 means the text was a number; otherwise it is 1-based and value is 0.
struct ModelNumber {
    int32_t value;
    int errorPosition;
};

// Gives -1 for a character outside the base, which ends the digit loop: decimal "12A" stops at "A"
// and fails at position 3.
int ModelDigit(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The scan as the rules read: blanks, a sign, "$", digits under the 2^28
// limit, nothing after, then the sign and range test of decimal numbers.
ModelNumber ModelNumberValue(const std::string& t) {
    size_t p = 0;  // 0-based; the error position is p + 1
    while (p < t.size() && t[p] == ' ') p++;
    bool minus = false;
    if (p < t.size() && t[p] == '+') {
        p++;
    } else if (p < t.size() && t[p] == '-') {
        minus = true;
        p++;
    }
    bool hex = false;
    if (p < t.size() && t[p] == '$') {
        hex = true;
        p++;
    }
    uint64_t v = 0;
    int digits = 0;
    while (p < t.size() && ModelDigit(t[p], hex) >= 0) {
        // Tested before the next digit is taken, so v stays below 2^32 in either base, at most
        // 268435455 * 16 + 15. Decimal "4294967295" is refused at position 10, as v is then
        // 429496729.
        if (v >= 268435456u) return {0, static_cast<int>(p + 1)};
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(ModelDigit(t[p], hex));
        digits++;
        p++;
    }
    // Without digits the position is where one was due: 1 for empty text, 2 for "-". "12 " fails
    // at 3, since trailing blanks are not skipped.
    if (p < t.size() || digits == 0) return {0, static_cast<int>(p + 1)};
    // The whole text has been scanned here, so a range error points one past its end: "2147483648"
    // gives 11, while "-2147483648" passes.
    if (!hex && !minus && v >= 2147483648u) return {0, static_cast<int>(p + 1)};
    if (!hex && minus && v > 2147483648u) return {0, static_cast<int>(p + 1)};
    uint32_t bits = static_cast<uint32_t>(v);
    // Negating the unsigned bits avoids signed overflow at 2147483648. Hex skips the range test,
    // so "$FFFFFFFF" becomes -1.
    if (minus) bits = ~bits + 1u;
    return {static_cast<int32_t>(bits), 0};
}

std::string ModelDecimal(int32_t value) {
    // Widened first, because -2147483648 has no positive counterpart in 32 bits.
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude > 0);
    return value < 0 ? "-" + digits : digits;
}

std::string ModelNumberText(int32_t value, int width, int capacity) {
    std::string text = ModelDecimal(value);
    int t = static_cast<int>(text.size());
    if (t > capacity) t = capacity;
    // With both clipped, blanks and text together stay within capacity: 42 at width 5, capacity 4
    // gives two blanks and "42"; -123 at capacity 2 keeps "-1".
    if (width > capacity) width = capacity;
    std::string out;
    for (int i = t; i < width; i++) out += ' ';
    return out + text.substr(0, static_cast<size_t>(t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    int32_t value = in.ConsumeIntegral<int32_t>();
    int width = in.ConsumeIntegral<int16_t>();
    int capacity = in.ConsumeIntegralInRange<int>(1, 255);
    std::string text = in.ConsumeRemainingBytesAsString();
    if (text.size() > 255) text.resize(255);

    // Eleven characters hold the longest result, "-2147483648".
    char digits[11];
    int n = DecimalDigits(value, digits);
    ExpectSame("DecimalDigits", std::string(digits, static_cast<size_t>(n)), ModelDecimal(value));

    // An area of exactly the capacity, so a write past it is caught.
    char* chars = new char[static_cast<size_t>(capacity)];
    uint8_t length = 0;
    NumberTextBytes(value, width, chars, length, capacity);
    ExpectSame("NumberText", std::string(chars, length), ModelNumberText(value, width, capacity));
    delete[] chars;

    char* copy = new char[text.size() + 1];
    text.copy(copy, text.size());
    NumberResult got = NumberValue(Text{copy, static_cast<int>(text.size())});
    ModelNumber want = ModelNumberValue(text);
    ExpectSameNumber("NumberValue value", got.value, want.value);
    ExpectSameNumber("NumberValue error position", got.errorPosition, want.errorPosition);
    delete[] copy;
    return 0;
}
