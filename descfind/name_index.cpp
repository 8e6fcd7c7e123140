#include "name_index.h"

#include <cstring>

#include "name_tests.h"

namespace {

constexpr int SlotCount = 8192;  // a power of two, more than twice the table
constexpr uint32_t SlotMask = SlotCount - 1;

struct Bucket {
    Name base;       // the key: a base name with its dot, upper case
    uint16_t first;  // entry numbers, linked through NextInBucket
    uint16_t last;
};

uint16_t Slots[SlotCount];  // bucket number, 0 for a free slot
Bucket Buckets[NameTableSize + 1];
uint16_t NextInBucket[NameTableSize + 1];
int BucketCount;

uint32_t HashOf(Text key) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < key.length; ++i) {
        hash ^= static_cast<uint8_t>(key.data[i]);
        hash *= 16777619u;
    }
    return hash;
}

// The slot that holds the key's bucket, or the free slot where it belongs.
uint32_t SlotOf(Text key) {
    uint32_t slot = HashOf(key) & SlotMask;
    while (Slots[slot] != 0 && !SameText(Buckets[Slots[slot]].base.View(), key)) slot = (slot + 1) & SlotMask;
    return slot;
}

Text BaseOf(const Name& name) {
    int dot = PositionOf(Lit("."), name.View());
    return Text{name.chars, dot};
}

void AddToIndex(int entry) {
    Text base = BaseOf(NameTable[entry]);
    if (base.length == 0) return;  // no "." : cannot happen for a stored name
    uint32_t slot = SlotOf(base);
    NextInBucket[entry] = 0;
    if (Slots[slot] == 0) {
        Slots[slot] = static_cast<uint16_t>(++BucketCount);
        Bucket& fresh = Buckets[BucketCount];
        Assign(fresh.base, base);
        fresh.first = fresh.last = static_cast<uint16_t>(entry);
        return;
    }
    Bucket& bucket = Buckets[Slots[slot]];
    NextInBucket[bucket.last] = static_cast<uint16_t>(entry);
    bucket.last = static_cast<uint16_t>(entry);
}

}  // namespace

void BuildNameIndex() {
    std::memset(Slots, 0, sizeof Slots);
    BucketCount = 0;
    for (int i = 1; i <= NameCount; ++i) {
        if (NameTable[i].Length() != 0) AddToIndex(i);
    }
}

int CandidateBucket(Text line, uint8_t nameColumn) {
    char key[NameCapacity];
    int length = 0;
    for (int p = nameColumn - 1; p < line.length && length < NameCapacity; ++p) {
        char c = UpperChar(line.data[p]);
        key[length++] = c;
        if (c == '.') return Slots[SlotOf(Text{key, length})];
    }
    return 0;  // no "." within the longest possible base
}

int IndexedMatches(int bucket, Text upperLine, uint8_t nameColumn, uint16_t entries[NameTableSize]) {
    int count = 0;
    if (bucket == 0) return 0;
    for (int i = Buckets[bucket].first; i != 0; i = NextInBucket[i]) {
        if (PassesNameTests(NameTable[i], upperLine, nameColumn)) entries[count++] = static_cast<uint16_t>(i);
    }
    return count;
}
