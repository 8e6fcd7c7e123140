// Lines looked at where they lie in a LineFile's buffer, without a copy or a
// host call: the next line (ReadLineInPlace), or a run of the lines a reader
// has no use for (SkipLinesInPlace). A line is taken only when it lies whole
// in the buffer, with its CR and the byte after the CR, which decides about
// an LF; otherwise nothing is consumed and ReadLine takes the line.
//
// The buffer's CRs are found 64 bytes at a time with SSE2 where the
// processor has it; otherwise, and in a KV_PORTABLE build, with memchr.
#pragma once

#include <cstdint>
#include <cstring>

#include "line_file.h"

// The line-end rule: a line ends at a CR, and one LF right after the CR
// belongs to the line end. Returns the index past the line end whose CR is
// bytes[cr]; bytes[cr + 1] must be delivered bytes.
inline int PastLineEnd(const char* bytes, int cr) { return cr + (bytes[cr + 1] == 0x0A ? 2 : 1); }

// The CRs of the text in the buffer (before its first Ctrl-Z), met in order:
// StartScan, then NextCarriageReturn for each. Two forms, chosen when built.
#if defined(__SSE2__) && !defined(KV_PORTABLE)
#include <emmintrin.h>

// The CRs among the 64 bytes at from, as bits: bit i for from[i].
inline uint64_t CarriageReturnBitsOfBlock(const char* from) {
    const __m128i cr = _mm_set1_epi8(0x0D);
    uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k));
        uint32_t found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        bits |= static_cast<uint64_t>(found) << (16 * k);
    }
    return bits;
}

// The same for count bytes (at most 64): a block's tail at the text's end.
inline uint64_t CarriageReturnBits(const char* from, int count) {
    if (count == 64) return CarriageReturnBitsOfBlock(from);
    uint64_t bits = 0;
    for (int i = 0; i < count; ++i) bits |= static_cast<uint64_t>(from[i] == 0x0D) << i;
    return bits;
}

// The SSE2 form: the CRs of 64 bytes at a time as bits, so the short lines
// of a list cost a few instructions each.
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
#else
// The portable form: the C library's memchr, from one CR to the next.
struct CarriageReturnScan {
    const char* buffer;
    int next;  // where the search for the next CR begins
    int textEnd;
};

inline CarriageReturnScan StartScan(const char* buffer, int from, int textEnd) {
    return CarriageReturnScan{buffer, from, textEnd};
}

// The index of the next CR in the buffer, or -1 when the text holds no more.
inline int NextCarriageReturn(CarriageReturnScan& scan) {
    if (scan.next >= scan.textEnd) return -1;
    const void* cr = std::memchr(scan.buffer + scan.next, 0x0D, static_cast<size_t>(scan.textEnd - scan.next));
    if (cr == nullptr) return -1;
    int stop = static_cast<int>(static_cast<const char*>(cr) - scan.buffer);
    scan.next = stop + 1;
    return stop;
}
#endif

// Skips at most maxLines lines, each only when it lies whole in the buffer
// and skip(line) says true; line shows the line's first capacity characters.
// Stops in front of the first line that is refused or not whole, and skips
// nothing while a code is pending or the file is not open for reading.
// Returns the number of lines skipped. No host call.
template <typename Skip>
inline int SkipLinesInPlace(LineFile& file, int maxLines, int capacity, Skip skip) {
    if (maxLines <= 0 || PendingIoError != 0 || file.state != FileState::OpenForReading) return 0;
    const char* buffer = BufferOf(file);
    int position = file.position;
    const int end = file.end;  // held in a register through the calls of skip
    CarriageReturnScan scan = StartScan(buffer, position, file.textEnd);
    int skipped = 0;
    while (skipped < maxLines) {
        int stop = NextCarriageReturn(scan);
        if (stop < 0 || stop + 1 >= end) break;  // the byte after the CR decides about an LF
        int length = stop - position;
        if (!skip(Text{buffer + position, length < capacity ? length : capacity})) break;
        position = PastLineEnd(buffer, stop);
        ++skipped;
    }
    file.position = static_cast<uint16_t>(position);
    return skipped;
}

// The next line, as it lies whole in the buffer: line shows its first
// capacity characters, valid until the next read of the file, and the line
// is consumed as ReadLine consumes it. Returns false, consuming nothing, where
// SkipLinesInPlace would skip nothing: ReadLine then takes the line.
inline bool ReadLineInPlace(LineFile& file, Text& line, int capacity) {
    return SkipLinesInPlace(file, 1, capacity, [&line](Text whole) {
        line = whole;
        return true;
    }) == 1;
}
