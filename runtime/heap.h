// The heap: a fixed arena from which a program takes its few large blocks.
// The programs' own code allocates nothing else while it runs its main flow
// (a library they use, libarchive in DIZLIST, keeps its own memory).
#pragma once

#include <cstdint>

// Returns a block of at least size bytes; the error stop 203 when the arena
// has no room. Called from the program so the report names the caller.
[[gnu::noinline]] void* AllocBlock(uint16_t size);

// Gives a block back; the error stop 204 for anything that is not a block in use.
[[gnu::noinline]] void ReleaseBlock(void* block, uint16_t size);

// The arena's size in bytes.
constexpr uint32_t HeapArenaSize = 100000;
