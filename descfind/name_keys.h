// The keys of the name index. A list line's key is its text from the name
// column up to and including the first "." there, which must stand among
// the first 12 characters (no base of a stored name is longer); a line
// without one has no key. A key is held as two 64-bit words of its bytes,
// the first character in the lowest byte and zero bytes behind the key, so
// a line is looked at 16 characters at a time.
//
// The index's slots hold keys upper-cased (a-z less 20h); a stored name's
// base is taken as it stands (StoredKey: the names are upper-cased already).
// Each has a portable function, the reference, and an SSE2 function that the
// build takes where the processor has SSE2, unless KV_PORTABLE asks for the
// portable forms. The filter in front of the slots hashes a shorter word of
// the same characters (FilterWordAt, below).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "bounded_string.h"

static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");

// Sixteen characters, the first in the lowest byte of low.
struct KeyWords {
    uint64_t low;
    uint64_t high;
};

struct Key {
    KeyWords words;  // the key's characters, zero bytes behind them
    int length;      // 1 to 12; 0 when there is no key
};

constexpr int KeyRoom = 16;
constexpr int KeyMaxLength = 12;

// The 16 characters at start, with zero bytes from room on when room is
// less: what lies beyond a line's end, or behind a base.
[[gnu::always_inline]] inline KeyWords WordsAt(const char* start, int room) {
    KeyWords words;
    if (room >= KeyRoom) {
        std::memcpy(&words.low, start, 8);
        std::memcpy(&words.high, start + 8, 8);
        return words;
    }
    char padded[KeyRoom] = {};
    std::memcpy(padded, start, static_cast<size_t>(room));
    std::memcpy(&words.low, padded, 8);
    std::memcpy(&words.high, padded + 8, 8);
    return words;
}

// The line's 16 characters at the name column; all zero bytes (no key) when
// the line ends before the column.
[[gnu::always_inline]] inline KeyWords WordsAtColumn(Text line, uint8_t nameColumn) {
    int room = line.length - (nameColumn - 1);
    if (room <= 0) return KeyWords{0, 0};
    return WordsAt(line.data + nameColumn - 1, room);
}

// One hash for both forms: the key ends at its ".", so the zero bytes behind
// it need no length beside them; one product mixes both words.
inline uint32_t KeyHash(KeyWords key) {
    uint64_t mixed = key.low ^ ((key.high << 29) | (key.high >> 35));
    return static_cast<uint32_t>((mixed * 0x9E3779B97F4A7C15ull) >> 32);
}

// Per key length: the masks of the key's bytes in its two words.
constexpr KeyWords KeyMaskOf(int n) {
    return KeyWords{n >= 8 ? ~0ull : (1ull << (8 * n)) - 1,
                    n <= 8 ? 0ull : n >= 16 ? ~0ull : (1ull << (8 * (n - 8))) - 1};
}
constexpr KeyWords KeyMasks[KeyMaxLength + 1] = {KeyMaskOf(0), KeyMaskOf(1), KeyMaskOf(2),  KeyMaskOf(3),  KeyMaskOf(4),
                                                 KeyMaskOf(5), KeyMaskOf(6), KeyMaskOf(7),  KeyMaskOf(8),  KeyMaskOf(9),
                                                 KeyMaskOf(10), KeyMaskOf(11), KeyMaskOf(12)};

// ---- the portable forms: eight characters to a word ---------------------

constexpr uint64_t OnesEach = 0x0101010101010101ull;
constexpr uint64_t HighBitEach = 0x8080808080808080ull;

// The high bit of every byte that is ".", exact up to the first of them.
inline uint64_t DotBytes(uint64_t w) {
    uint64_t x = w ^ (OnesEach * '.');
    return (x - OnesEach) & ~x & HighBitEach;
}

// Up to and including the first "." among the first 12 characters, or 0.
inline int PortableKeyLength(KeyWords text) {
    uint64_t dots = DotBytes(text.low);
    if (dots != 0) return __builtin_ctzll(dots) / 8 + 1;
    dots = DotBytes(text.high) & 0xFFFFFFFFull;  // characters 9 to 12
    if (dots != 0) return __builtin_ctzll(dots) / 8 + 9;
    return 0;
}

// UpperChar on every byte: a-z less 20h, all other bytes unchanged.
inline uint64_t UpperWord(uint64_t w) {
    uint64_t seven = w & ~HighBitEach;
    uint64_t fromA = seven + OnesEach * (0x80 - 'a');      // high bit: at least 'a'
    uint64_t pastZ = seven + OnesEach * (0x80 - 'z' - 1);  // high bit: beyond 'z'
    uint64_t lower = fromA & ~pastZ & ~w & HighBitEach;
    return w - (lower >> 2);
}

// The words cut to the key's length, each word first changed by change.
template <typename Change>
inline Key KeptKey(KeyWords words, int length, Change change) {
    if (length == 0) return Key{{0, 0}, 0};
    return Key{{change(words.low) & KeyMasks[length].low, change(words.high) & KeyMasks[length].high}, length};
}

inline Key PortableUpperKey(KeyWords text) { return KeptKey(text, PortableKeyLength(text), UpperWord); }

// ---- the SSE2 forms: sixteen characters at once ---------------------------

#if defined(__SSE2__) && !defined(KV_PORTABLE)
#include <emmintrin.h>

inline __m128i Sse2Characters(KeyWords text) {
    return _mm_set_epi64x(static_cast<long long>(text.high), static_cast<long long>(text.low));
}

inline int Sse2KeyLength(__m128i v) {
    unsigned dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & 0xFFFu;
    return dots == 0 ? 0 : __builtin_ctz(dots) + 1;
}

inline KeyWords Sse2Words(__m128i v) {
    return KeyWords{static_cast<uint64_t>(_mm_cvtsi128_si64(v)),
                    static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)))};
}

inline Key Sse2UpperKey(KeyWords text) {
    __m128i v = Sse2Characters(text);
    // a to z as signed bytes: every byte above 7Fh is negative and stays.
    __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
    __m128i upper = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    return KeptKey(Sse2Words(upper), Sse2KeyLength(v), [](uint64_t w) { return w; });
}

inline Key Sse2StoredKey(KeyWords text) {
    __m128i v = Sse2Characters(text);
    return KeptKey(text, Sse2KeyLength(v), [](uint64_t w) { return w; });
}

inline Key UpperKey(KeyWords text) { return Sse2UpperKey(text); }
inline Key StoredKey(KeyWords text) { return Sse2StoredKey(text); }
#else
inline Key UpperKey(KeyWords text) { return PortableUpperKey(text); }
inline Key StoredKey(KeyWords text) {
    return KeptKey(text, PortableKeyLength(text), [](uint64_t w) { return w; });
}
#endif

// ---- the filter's word: the first eight characters of a key -----------------
// The filter needs no exact key, only one that every matching line shares
// with its entry's base: the first eight characters at the name column,
// cut behind the first "." among them, folded (20h set in every byte kept,
// so a-z and A-Z fall together). A line with a key shares it with the base
// equal to that key; a line without one may share it with a base too, and
// the index's slots then say no. Eight bytes in one word, on every build.

// The folded word of the eight characters at start, zero bytes from room on
// when room is less.
[[gnu::always_inline]] inline uint64_t FilterWordAt(const char* start, int room) {
    uint64_t text = 0;
    if (room >= 8) {
        std::memcpy(&text, start, 8);
    } else {
        for (int i = 0; i < room; ++i) text |= uint64_t{static_cast<uint8_t>(start[i])} << (8 * i);
    }
    uint64_t dots = DotBytes(text);  // on the text itself: folding makes 0Eh a "."
    return (text | OnesEach * 0x20) & (dots ^ (dots - 1));
}
