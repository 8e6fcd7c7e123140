// Passing over a run of lines in a LineFile's buffer at once: the way a
// reader goes past the many lines it has no use for. The buffer's CRs are
// found 64 bytes at a time, and each line is shown to the caller where it
// lies, as ReadLineInPlace would show it, one after the other.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "line_file.h"

// The CRs among count bytes at from (at most 64), as bits: bit i for from[i].
inline uint64_t CarriageReturnBits(const char* from, int count) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    if (count == 64) {
        const __m128i cr = _mm_set1_epi8(0x0D);
        for (int k = 0; k < 4; ++k) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k));
            uint32_t found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
            bits |= static_cast<uint64_t>(found) << (16 * k);
        }
        return bits;
    }
#endif
    for (int i = 0; i < count; ++i) bits |= static_cast<uint64_t>(from[i] == 0x0D) << i;
    return bits;
}

// The CRs of the text in the buffer (before its first Ctrl-Z), met in order.
struct CarriageReturnScan {
    const char* buffer;
    int block;     // where the 64 bytes the bits stand for begin
    int textEnd;
    uint64_t bits;  // the CRs of the block not yet met
};

inline CarriageReturnScan StartScan(const char* buffer, int from, int textEnd) {
    int count = textEnd - from < 64 ? textEnd - from : 64;
    return CarriageReturnScan{buffer, from, textEnd, count > 0 ? CarriageReturnBits(buffer + from, count) : 0};
}

// The index of the next CR in the buffer, or -1 when the text holds no more.
inline int NextCarriageReturn(CarriageReturnScan& scan) {
    while (scan.bits == 0) {
        scan.block += 64;
        int count = scan.textEnd - scan.block;
        if (count <= 0) return -1;
        scan.bits = CarriageReturnBits(scan.buffer + scan.block, count < 64 ? count : 64);
    }
    int stop = scan.block + __builtin_ctzll(scan.bits);
    scan.bits &= scan.bits - 1;
    return stop;
}

// Passes over at most maxLines lines, each taken only when it lies whole in
// the buffer (with its CR and the byte after the CR) and pass(line) says
// true; line shows the line's first capacity characters, as ReadLineInPlace
// would. Stops in front of the first line that is refused or not whole, and
// passes over nothing while a code is pending or the file is not open for
// reading. Returns the number of lines passed over. No host call.
template <typename Pass>
inline int PassLinesInPlace(LineFile& file, int maxLines, int capacity, Pass pass) {
    if (maxLines <= 0 || PendingIoError != 0 || file.state != FileState::OpenForReading) return 0;
    const char* buffer = file.buffer != nullptr ? file.buffer : file.ownBuffer;
    int position = file.position;
    const int end = file.end;  // held in a register through the calls of pass
    CarriageReturnScan scan = StartScan(buffer, position, file.textEnd);
    int passed = 0;
    while (passed < maxLines) {
        int stop = NextCarriageReturn(scan);
        if (stop < 0 || stop + 1 >= end) break;  // the byte after the CR decides about an LF
        int length = stop - position;
        if (!pass(Text{buffer + position, length < capacity ? length : capacity})) break;
        position = stop + (buffer[stop + 1] == 0x0A ? 2 : 1);
        ++passed;
    }
    file.position = static_cast<uint16_t>(position);
    return passed;
}
