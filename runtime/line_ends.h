// The line ends of DOS text, over plain bytes: the bytes that end a line and
// the text, the line-end rule, the search for CRs and what a text shows of
// its line ends. Knows no file: line_file.h reads lines with it, and the line
// tests check it against their byte model directly.
//
// The CRs are found 64 bytes at a time with SSE2 where the processor has it;
// otherwise, and in a KV_PORTABLE build, with memchr. Both forms are here
// where the processor has SSE2, so the tests compare them; the build takes
// one as CarriageReturnScan.
#pragma once

#include <cstdint>
#include <cstring>

constexpr char CarriageReturn = 0x0D;
constexpr char LineFeed = 0x0A;
constexpr char CtrlZ = 0x1A;  // ends the text: the bytes behind it are never read as lines

// The line-end rule: a line ends at a CR, and one LF right after the CR
// belongs to the line end. Returns the index past the line end whose CR is
// bytes[cr]; bytes[cr + 1] must be delivered bytes. A CR that stood just
// before the bytes (cr = -1) takes an LF at bytes[0].
inline int PastLineEnd(const char* bytes, int cr) { return cr + (bytes[cr + 1] == LineFeed ? 2 : 1); }

// Where the text among count bytes ends: at the first Ctrl-Z, or count.
inline int TextEndOf(const char* bytes, int count) {
    const void* mark = std::memchr(bytes, CtrlZ, static_cast<size_t>(count));
    return mark == nullptr ? count : static_cast<int>(static_cast<const char*>(mark) - bytes);
}

// ---- the CRs of the text, met in order: StartScan, then NextCarriageReturn -----

// The portable form: the C library's memchr, from one CR to the next.
struct PortableCarriageReturnScan {
    const char* bytes;
    int next;  // where the search for the next CR begins
    int textEnd;
};

// A scan of the CRs of bytes[from] to bytes[textEnd - 1].
inline PortableCarriageReturnScan PortableStartScan(const char* bytes, int from, int textEnd) {
    return PortableCarriageReturnScan{bytes, from, textEnd};
}

// The index of the next CR, or -1 when the text holds no more.
inline int NextCarriageReturn(PortableCarriageReturnScan& scan) {
    if (scan.next >= scan.textEnd) return -1;
    const void* cr = std::memchr(scan.bytes + scan.next, CarriageReturn, static_cast<size_t>(scan.textEnd - scan.next));
    if (cr == nullptr) return -1;
    int stop = static_cast<int>(static_cast<const char*>(cr) - scan.bytes);
    scan.next = stop + 1;
    return stop;
}

#if defined(__SSE2__) && !defined(KV_PORTABLE)
#include <emmintrin.h>

// The CRs among the 64 bytes at from, as bits: bit i for from[i].
inline uint64_t CarriageReturnBitsOfBlock(const char* from) {
    const __m128i cr = _mm_set1_epi8(CarriageReturn);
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
    for (int i = 0; i < count; ++i) bits |= static_cast<uint64_t>(from[i] == CarriageReturn) << i;
    return bits;
}

// The SSE2 form: the CRs of 64 bytes at a time as bits, so the short lines
// of a list cost a few instructions each.
struct Sse2CarriageReturnScan {
    const char* bytes;
    int block;  // where the 64 bytes the bits stand for begin
    int textEnd;
    uint64_t bits;  // the CRs of the block not yet met
};

inline Sse2CarriageReturnScan Sse2StartScan(const char* bytes, int from, int textEnd) {
    int count = textEnd - from < 64 ? textEnd - from : 64;
    return Sse2CarriageReturnScan{bytes, from, textEnd, count > 0 ? CarriageReturnBits(bytes + from, count) : 0};
}

inline int NextCarriageReturn(Sse2CarriageReturnScan& scan) {
    while (scan.bits == 0) {
        scan.block += 64;
        int count = scan.textEnd - scan.block;
        if (count <= 0) return -1;
        scan.bits = CarriageReturnBits(scan.bytes + scan.block, count < 64 ? count : 64);
    }
    int stop = scan.block + __builtin_ctzll(scan.bits);
    scan.bits &= scan.bits - 1;
    return stop;
}

using CarriageReturnScan = Sse2CarriageReturnScan;
inline CarriageReturnScan StartScan(const char* bytes, int from, int textEnd) {
    return Sse2StartScan(bytes, from, textEnd);
}
#else
using CarriageReturnScan = PortableCarriageReturnScan;
inline CarriageReturnScan StartScan(const char* bytes, int from, int textEnd) {
    return PortableStartScan(bytes, from, textEnd);
}
#endif

// The index of the first CR among the count bytes at from, or count when
// there is none: the build's scan, for one line end.
inline int FirstCarriageReturn(const char* from, int count) {
    CarriageReturnScan scan = StartScan(from, 0, count);
    int stop = NextCarriageReturn(scan);
    return stop < 0 ? count : stop;
}

// ---- what a text shows of its line ends -----------------------------------------

// A CR, or an LF before any CR (a file from a Linux editor, which reads as
// one long line); nothing yet while the text holds neither.
enum class LineEnds : uint8_t { NoneYet = 0, CarriageReturn, LineFeedAlone };

// What the count bytes of text show of their first line end.
inline LineEnds LineEndsOf(const char* bytes, int count) {
    int beforeCr = FirstCarriageReturn(bytes, count);
    if (std::memchr(bytes, LineFeed, static_cast<size_t>(beforeCr)) != nullptr) return LineEnds::LineFeedAlone;
    return beforeCr < count ? LineEnds::CarriageReturn : LineEnds::NoneYet;
}
