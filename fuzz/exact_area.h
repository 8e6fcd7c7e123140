// Room of exactly the asked size without a heap allocation per execution: a
// fixed static store whose bytes outside the asked size (a guard in front,
// everything after the end) are marked unaddressable for AddressSanitizer,
// so a read or write out of the area is caught as on a heap block of that
// size, without an allocation, a quarantined block and fresh pages per input.
#pragma once

#include <sanitizer/asan_interface.h>

template <int Max>
struct ExactArea {
    static constexpr int Guard = 16;
    alignas(16) char store[Guard + Max];

    // The area, size 1 to Max bytes, valid until it is sized again.
    char* Sized(int size) {
        ASAN_UNPOISON_MEMORY_REGION(store, sizeof store);
        ASAN_POISON_MEMORY_REGION(store, Guard);
        ASAN_POISON_MEMORY_REGION(store + Guard + size, static_cast<size_t>(Max - size));
        return store + Guard;
    }
};
