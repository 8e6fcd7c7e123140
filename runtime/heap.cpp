// The heap arena: a fixed static area handed out first-fit, with the blocks
// in use kept in a small table sorted by their place in the arena.
#include "heap.h"

#include "dos_errors.h"
#include "error_stop.h"

namespace {

constexpr uint32_t Granule = 16;  // every block starts and ends on a 16-byte step
constexpr int BlockTableCapacity = 32;

struct BlockEntry {
    uint32_t offset;
    uint32_t size;
};

alignas(Granule) uint8_t arena[HeapArenaSize];
BlockEntry blocksInUse[BlockTableCapacity];
int blockCount = 0;

uint32_t RoundedSize(uint16_t size) {
    uint32_t n = size == 0 ? Granule : size;
    return (n + Granule - 1) / Granule * Granule;
}

void InsertBlock(int index, uint32_t offset, uint32_t size) {
    for (int i = blockCount; i > index; --i) blocksInUse[i] = blocksInUse[i - 1];
    blocksInUse[index] = BlockEntry{offset, size};
    ++blockCount;
}

void RemoveBlock(int index) {
    for (int i = index; i + 1 < blockCount; ++i) blocksInUse[i] = blocksInUse[i + 1];
    --blockCount;
}

// The arena offset of the first gap that holds size bytes, with the table
// index where its entry goes; false when there is none.
bool FindGap(uint32_t size, uint32_t& offset, int& index) {
    if (blockCount == BlockTableCapacity) return false;
    uint32_t start = 0;
    for (int i = 0; i <= blockCount; ++i) {
        uint32_t limit = i < blockCount ? blocksInUse[i].offset : HeapArenaSize;
        if (limit - start >= size) {
            offset = start;
            index = i;
            return true;
        }
        if (i < blockCount) start = blocksInUse[i].offset + blocksInUse[i].size;
    }
    return false;
}

}  // namespace

void* AllocBlock(uint16_t size) {
    uint32_t rounded = RoundedSize(size);
    uint32_t offset = 0;
    int index = 0;
    if (!FindGap(rounded, offset, index)) StopWithError(ErrorNoHeapRoom, PlaceOf(__builtin_return_address(0)));
    InsertBlock(index, offset, rounded);
    return arena + offset;
}

void ReleaseBlock(void* block, uint16_t size) {
    uint32_t rounded = RoundedSize(size);
    for (int i = 0; i < blockCount; ++i) {
        if (arena + blocksInUse[i].offset == block && blocksInUse[i].size == rounded) {
            RemoveBlock(i);
            return;
        }
    }
    StopWithError(ErrorNotABlock, PlaceOf(__builtin_return_address(0)));
}
