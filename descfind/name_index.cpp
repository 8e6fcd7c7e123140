#include "name_index.h"

#include <cstring>

namespace {

constexpr uint32_t SlotMask = IndexSlotCount - 1;

// Keys are equal when their words are: each ends at its first ".", with
// zero bytes behind.
bool SameKey(KeyWords a, KeyWords b) { return a.low == b.low && a.high == b.high; }

// The slot that holds the key's bucket, or the free slot where it belongs.
uint32_t SlotOf(const NameIndex& index, KeyWords key, uint32_t hash) {
    uint16_t check = static_cast<uint16_t>(hash >> 16);
    uint32_t slot = hash & SlotMask;
    while (index.slots[slot].bucket != 0 &&
           (index.slots[slot].check != check || !SameKey(index.buckets[index.slots[slot].bucket].base, key)))
        slot = (slot + 1) & SlotMask;
    return slot;
}

// The base as stored, its "." found as a line's key is: the search gives
// names upper-cased, and a base with a-z could match no upper-cased line
// under the name rules either.
Key BaseOf(const Name& name) { return StoredKey(WordsAt(name.chars, name.Length())); }

void AddToIndex(NameIndex& index, const Name& name, int entry) {
    Key base = BaseOf(name);
    if (base.length == 0) return;  // no "." : cannot happen for a stored name
    KeyWords key = base.words;
    uint32_t hash = KeyHash(key);
    uint32_t slot = SlotOf(index, key, hash);
    index.nextInBucket[entry] = 0;
    if (index.slots[slot].bucket == 0) {
        uint32_t filterHash = BaseFilterHash(base);
        uint32_t word = filterHash & (FilterWordCount - 1);
        index.filter.words[word] |= FilterBitsOf(filterHash);
        if (index.missingInWord[word] < UINT8_MAX) ++index.missingInWord[word];  // a full count stays
        uint16_t number = static_cast<uint16_t>(++index.bucketCount);
        index.slots[slot] = IndexSlot{number, static_cast<uint16_t>(hash >> 16)};
        index.buckets[number] = IndexBucket{key, static_cast<uint16_t>(entry), static_cast<uint16_t>(entry), 1};
        return;
    }
    IndexBucket& bucket = index.buckets[index.slots[slot].bucket];
    index.nextInBucket[bucket.last] = static_cast<uint16_t>(entry);
    bucket.last = static_cast<uint16_t>(entry);
    ++bucket.left;
}

}  // namespace

void BuildNameIndex(NameIndex& index, const NameTable& table) {
    std::memset(index.slots, 0, sizeof index.slots);
    std::memset(&index.filter, 0, sizeof index.filter);
    std::memset(index.missingInWord, 0, sizeof index.missingInWord);
    index.bucketCount = 0;
    for (int i = 1; i <= table.nameCount; ++i) {
        if (table.entries[i].Length() != 0) AddToIndex(index, table.entries[i], i);
    }
}

int CandidateBucket(const NameIndex& index, Text line, uint8_t nameColumn) {
    Key key = UpperKey(WordsAtColumn(line, nameColumn));
    if (key.length == 0) return 0;
    return index.slots[SlotOf(index, key.words, KeyHash(key.words))].bucket;
}

int IndexedMatches(const NameIndex& index, const NameTable& table, int bucket, Text upperLine, uint8_t nameColumn,
                   uint16_t entries[NameTableSize]) {
    int count = 0;
    if (bucket == 0) return 0;
    for (int i = index.buckets[bucket].first; i != 0; i = index.nextInBucket[i]) {
        if (EntryMatchesLine(table.entries[i], upperLine, nameColumn)) entries[count++] = static_cast<uint16_t>(i);
    }
    return count;
}

void EntryFound(NameIndex& index, int bucket) {
    if (bucket <= 0 || bucket > index.bucketCount || --index.buckets[bucket].left != 0) return;
    uint32_t word = BaseFilterHash(StoredKey(index.buckets[bucket].base)) & (FilterWordCount - 1);
    uint8_t& missing = index.missingInWord[word];
    if (missing == UINT8_MAX || --missing != 0) return;  // a full count is never cleared
    index.filter.words[word] = 0;
}
