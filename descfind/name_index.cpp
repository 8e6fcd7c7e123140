#include "name_index.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lines_in_place.h"
#include "name_tests.h"

namespace {

constexpr int SlotCount = 8192;  // a power of two, more than twice the table
constexpr uint32_t SlotMask = SlotCount - 1;

struct Bucket {
    Name base;       // the key: a base name with its dot, upper case
    uint16_t first;  // entry numbers, linked through NextInBucket
    uint16_t last;
};

// A slot keeps the upper half of its key's hash beside the bucket number,
// so a probe that meets another key rarely has to look at the bucket.
struct Slot {
    uint16_t bucket;  // 0 for a free slot
    uint16_t check;
};

Slot Slots[SlotCount];
Bucket Buckets[NameTableSize + 1];
uint16_t NextInBucket[NameTableSize + 1];
int BucketCount;

// A filter in front of the slots: most list lines name no entry, and this
// 16384-byte table, small enough to stay in the fastest cache, turns away
// all but about one in three hundred of them before the slots are touched.
// Each base sets two bits of one 64-bit word, chosen by the hash of its
// folded key (FoldedKey), so a line needs one word to be turned away.
constexpr uint32_t FilterWordCount = 2048;
uint64_t FilterWords[FilterWordCount];

uint64_t FilterBitsOf(uint32_t hash) {
    return (1ull << ((hash >> 11) & 63)) | (1ull << ((hash >> 17) & 63));
}

void SetFilterBits(uint32_t hash) { FilterWords[hash & (FilterWordCount - 1)] |= FilterBitsOf(hash); }

bool FilterPasses(uint32_t hash) {
    uint64_t bits = FilterBitsOf(hash);
    return (FilterWords[hash & (FilterWordCount - 1)] & bits) == bits;
}

// A key (at most 12 characters) is handled as two 64-bit words of its bytes,
// the first character in the lowest byte, zero bytes behind the key: the
// line's text is looked at eight characters at a time.
constexpr int KeyRoom = 16;
static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");
constexpr uint64_t OnesEach = 0x0101010101010101ull;
constexpr uint64_t HighBitEach = 0x8080808080808080ull;

uint32_t KeyHash(uint64_t low, uint64_t high, int length) {
    uint64_t h = (low + high * 0xC2B2AE3D27D4EB4Full + static_cast<uint64_t>(length)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32);
}

// The high bit of every byte that is ".", exact up to the first of them.
uint64_t DotBytes(uint64_t w) {
    uint64_t x = w ^ (OnesEach * '.');
    return (x - OnesEach) & ~x & HighBitEach;
}

// The key's length: up to and including the first "." among the first 12
// characters, or 0 when there is none.
[[maybe_unused]] int KeyLength(uint64_t low, uint64_t high) {
    uint64_t dots = DotBytes(low);
    if (dots != 0) return __builtin_ctzll(dots) / 8 + 1;
    dots = DotBytes(high) & 0xFFFFFFFFull;  // characters 9 to 12
    if (dots != 0) return __builtin_ctzll(dots) / 8 + 9;
    return 0;
}

// UpperChar on every byte: a-z less 20h, all other bytes unchanged (where
// sixteen bytes cannot be compared at once).
[[maybe_unused]] uint64_t UpperWord(uint64_t w) {
    uint64_t seven = w & ~HighBitEach;
    uint64_t fromA = seven + OnesEach * (0x80 - 'a');      // high bit: at least 'a'
    uint64_t pastZ = seven + OnesEach * (0x80 - 'z' - 1);  // high bit: beyond 'z'
    uint64_t lower = fromA & ~pastZ & ~w & HighBitEach;
    return w - (lower >> 2);
}

// Per key length: the masks of the key's bytes in its two words.
struct KeyMask {
    uint64_t low, high;
};
constexpr KeyMask MaskOf(int n) {
    return KeyMask{n >= 8 ? ~0ull : (1ull << (8 * n)) - 1,
                   n <= 8 ? 0ull : n >= 16 ? ~0ull : (1ull << (8 * (n - 8))) - 1};
}
constexpr KeyMask KeyMasks[KeyRoom + 1] = {MaskOf(0),  MaskOf(1),  MaskOf(2),  MaskOf(3),  MaskOf(4),  MaskOf(5),
                                           MaskOf(6),  MaskOf(7),  MaskOf(8),  MaskOf(9),  MaskOf(10), MaskOf(11),
                                           MaskOf(12), MaskOf(13), MaskOf(14), MaskOf(15), MaskOf(16)};

// The key in the two words: its length found, its letters upper-cased, the
// bytes behind it zero. False when the first 12 characters hold no ".".
// Sixteen characters are compared at once where the processor allows it.
bool UpperKey(uint64_t& low, uint64_t& high, int& length) {
#if defined(__SSE2__)
    __m128i v = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    unsigned dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & 0xFFFu;
    if (dots == 0) return false;
    length = __builtin_ctz(dots) + 1;
    // a to z as signed bytes: every byte above 7Fh is negative and stays.
    __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
    v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    low = static_cast<uint64_t>(_mm_cvtsi128_si64(v)) & KeyMasks[length].low;
    high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v))) & KeyMasks[length].high;
#else
    length = KeyLength(low, high);
    if (length == 0) return false;
    low = UpperWord(low) & KeyMasks[length].low;
    high = UpperWord(high) & KeyMasks[length].high;
#endif
    return true;
}

// The key as the filter sees it: up to its first ".", every byte with 20h set
// (so a-z and A-Z fold together, and a few other bytes with them, which can
// only let more lines through), the bytes behind it zero. One step cheaper
// than UpperKey, for every line. False when the first 12 characters hold no ".".
bool FoldedKey(uint64_t& low, uint64_t& high) {
#if defined(__SSE2__)
    // 16 bytes of FFh, then 16 of zero: a key's mask begins its length before the zeros.
    alignas(16) static constexpr unsigned char KeepFirst[2 * KeyRoom] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    __m128i v = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    unsigned dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & 0xFFFu;
    if (dots == 0) return false;
    int length = __builtin_ctz(dots) + 1;
    __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(KeepFirst + KeyRoom - length));
    v = _mm_and_si128(_mm_or_si128(v, _mm_set1_epi8(0x20)), keep);
    low = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#else
    int length = KeyLength(low, high);
    if (length == 0) return false;
    low = (low | OnesEach * 0x20) & KeyMasks[length].low;
    high = (high | OnesEach * 0x20) & KeyMasks[length].high;
#endif
    return true;
}

// The filter's hash of a folded key. The key ends at its ".", so the zero
// bytes behind it need no length beside them; one product mixes both words.
uint32_t FilterHash(uint64_t low, uint64_t high) {
    uint64_t mixed = low ^ ((high << 29) | (high >> 35));
    return static_cast<uint32_t>((mixed * 0x9E3779B97F4A7C15ull) >> 32);
}

// The filter's hash of a base, folded as FoldedKey folds a line's key.
uint32_t FoldedHashOfBase(Text base) {
    char padded[KeyRoom] = {};
    for (int i = 0; i < base.length; ++i) padded[i] = static_cast<char>(base.data[i] | 0x20);
    uint64_t low, high;
    std::memcpy(&low, padded, 8);
    std::memcpy(&high, padded + 8, 8);
    return FilterHash(low, high);
}

uint32_t HashOfBase(Text base) {
    char padded[KeyRoom] = {};
    std::memcpy(padded, base.data, static_cast<size_t>(base.length));
    uint64_t low, high;
    std::memcpy(&low, padded, 8);
    std::memcpy(&high, padded + 8, 8);
    return KeyHash(low, high, base.length);
}

// The slot that holds the key's bucket, or the free slot where it belongs.
uint32_t SlotOf(Text key, uint32_t hash) {
    uint16_t check = static_cast<uint16_t>(hash >> 16);
    uint32_t slot = hash & SlotMask;
    while (Slots[slot].bucket != 0 &&
           (Slots[slot].check != check || !SameText(Buckets[Slots[slot].bucket].base.View(), key)))
        slot = (slot + 1) & SlotMask;
    return slot;
}

Text BaseOf(const Name& name) {
    int dot = PositionOf(Lit("."), name.View());
    return Text{name.chars, dot};
}

void AddToIndex(const Name& name, int entry) {
    Text base = BaseOf(name);
    if (base.length == 0) return;  // no "." : cannot happen for a stored name
    uint32_t hash = HashOfBase(base);
    uint32_t slot = SlotOf(base, hash);
    NextInBucket[entry] = 0;
    if (Slots[slot].bucket == 0) {
        SetFilterBits(FoldedHashOfBase(base));
        Slots[slot] = Slot{static_cast<uint16_t>(++BucketCount), static_cast<uint16_t>(hash >> 16)};
        Bucket& fresh = Buckets[BucketCount];
        Assign(fresh.base, base);
        fresh.first = fresh.last = static_cast<uint16_t>(entry);
        return;
    }
    Bucket& bucket = Buckets[Slots[slot].bucket];
    NextInBucket[bucket.last] = static_cast<uint16_t>(entry);
    bucket.last = static_cast<uint16_t>(entry);
}

// The line's 16 characters at the name column as two words; what lies
// beyond the line's end (room characters on) counts as zero bytes.
[[gnu::always_inline]] inline void LoadKey(const char* start, int room, uint64_t& low, uint64_t& high) {
    if (room >= KeyRoom) {
        std::memcpy(&low, start, 8);
        std::memcpy(&high, start + 8, 8);
        return;
    }
    char padded[KeyRoom] = {};
    std::memcpy(padded, start, static_cast<size_t>(room));
    std::memcpy(&low, padded, 8);
    std::memcpy(&high, padded + 8, 8);
}

// The bucket of a key that passed the filter, looked at afresh in the line.
// Kept out of line, so the filter's quick answer for most lines needs few
// registers.
[[gnu::noinline]] int BucketOfKey(const char* start, int room) {
    uint64_t low, high;
    LoadKey(start, room, low, high);
    int length = 0;
    if (!UpperKey(low, high, length)) return 0;
    char key[KeyRoom];
    std::memcpy(key, &low, 8);
    std::memcpy(key + 8, &high, 8);
    return Slots[SlotOf(Text{key, length}, KeyHash(low, high, length))].bucket;
}

// CandidateBucket's work, inline where every line of a list passes.
[[gnu::always_inline]] inline int BucketOfLine(Text line, uint8_t nameColumn) {
    int room = line.length - (nameColumn - 1);
    if (room <= 0) return 0;
    const char* start = line.data + nameColumn - 1;
    uint64_t low, high;
    LoadKey(start, room, low, high);
    if (!FoldedKey(low, high)) return 0;
    if (!FilterPasses(FilterHash(low, high))) return 0;
    return BucketOfKey(start, room);
}

}  // namespace

void BuildNameIndex(const NameTable& table) {
    std::memset(Slots, 0, sizeof Slots);
    std::memset(FilterWords, 0, sizeof FilterWords);
    BucketCount = 0;
    for (int i = 1; i <= table.nameCount; ++i) {
        if (table.entries[i].Length() != 0) AddToIndex(table.entries[i], i);
    }
}

int CandidateBucket(Text line, uint8_t nameColumn) { return BucketOfLine(line, nameColumn); }

int PassLinesWithoutCandidates(LineFile& list, int maxLines, int capacity, uint8_t nameColumn) {
    return SkipLinesInPlace(list, maxLines, capacity, [nameColumn](Text line) {
        return line.length == 0 || BucketOfLine(line, nameColumn) == 0;
    });
}

int IndexedMatches(const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]) {
    int count = 0;
    if (bucket == 0) return 0;
    for (int i = Buckets[bucket].first; i != 0; i = NextInBucket[i]) {
        if (PassesNameTests(table.entries[i], upperLine, nameColumn)) entries[count++] = static_cast<uint16_t>(i);
    }
    return count;
}
