#include "name_index.h"

#include <cstring>

#include "name_rules.h"

namespace {

constexpr int SlotCount = 8192;  // a power of two, more than twice the table
constexpr uint32_t SlotMask = SlotCount - 1;

struct Bucket {
    KeyWords base;   // a base name with its dot, as the upper-cased key of a line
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

// Keys are equal when their words are: each ends at its first ".", with
// zero bytes behind.
bool SameKey(KeyWords a, KeyWords b) { return a.low == b.low && a.high == b.high; }

// The slot that holds the key's bucket, or the free slot where it belongs.
uint32_t SlotOf(KeyWords key, uint32_t hash) {
    uint16_t check = static_cast<uint16_t>(hash >> 16);
    uint32_t slot = hash & SlotMask;
    while (Slots[slot].bucket != 0 &&
           (Slots[slot].check != check || !SameKey(Buckets[Slots[slot].bucket].base, key)))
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
    // The base as stored: the search gives names upper-cased, and a base with
    // a-z could match no upper-cased line under the name rules either.
    KeyWords key = WordsAt(base.data, base.length);
    uint32_t hash = KeyHash(key);
    uint32_t slot = SlotOf(key, hash);
    NextInBucket[entry] = 0;
    if (Slots[slot].bucket == 0) {
        AddToFilter(IndexFilter, FoldedKey(key).words);
        Slots[slot] = Slot{static_cast<uint16_t>(++BucketCount), static_cast<uint16_t>(hash >> 16)};
        Buckets[BucketCount] = Bucket{key, static_cast<uint16_t>(entry), static_cast<uint16_t>(entry)};
        return;
    }
    Bucket& bucket = Buckets[Slots[slot].bucket];
    NextInBucket[bucket.last] = static_cast<uint16_t>(entry);
    bucket.last = static_cast<uint16_t>(entry);
}

}  // namespace

NameFilter IndexFilter;

void BuildNameIndex(const NameTable& table) {
    std::memset(Slots, 0, sizeof Slots);
    std::memset(&IndexFilter, 0, sizeof IndexFilter);
    BucketCount = 0;
    for (int i = 1; i <= table.nameCount; ++i) {
        if (table.entries[i].Length() != 0) AddToIndex(table.entries[i], i);
    }
}

int CandidateBucket(Text line, uint8_t nameColumn) {
    Key key = UpperKey(WordsAtColumn(line, nameColumn));
    if (key.length == 0) return 0;
    return Slots[SlotOf(key.words, KeyHash(key.words))].bucket;
}

int IndexedMatches(const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]) {
    int count = 0;
    if (bucket == 0) return 0;
    for (int i = Buckets[bucket].first; i != 0; i = NextInBucket[i]) {
        if (EntryMatchesLine(table.entries[i], upperLine, nameColumn)) entries[count++] = static_cast<uint16_t>(i);
    }
    return count;
}
