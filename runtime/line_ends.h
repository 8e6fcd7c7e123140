// The line ends of DOS text, over plain bytes: the bytes that end a line and
// the text, the line-end rule, the search for the stops of a text (its CRs
// and its Ctrl-Z) and what a text shows of its line ends. Knows no file:
// line_file.h reads lines with it, and the line tests check it against their
// byte model directly.
//
// The vector build marks the stops of 256 bytes at a time, CR and Ctrl-Z in
// the same pass, with the widest form the processor has, chosen once at the
// first scan (line_scan_forms.cpp): AVX2 or SSE2 on amd64, NEON on arm64 and
// on an armhf processor that has it, the plain marks otherwise. A KV_PORTABLE
// build, and a processor family without such a form, take the C library's
// memchr from one CR to the next, with the Ctrl-Z looked for once per fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr char CarriageReturn = 0x0D;
constexpr char LineFeed = 0x0A;
constexpr char CtrlZ = 0x1A;  // ends the text: the bytes behind it are never read as lines

#if !defined(KV_PORTABLE) && (defined(__x86_64__) || defined(__aarch64__) || defined(__arm__))
#define KV_VECTOR_SCAN 1
#endif

// The line-end rule: a line ends at a CR, and one LF right after the CR
// belongs to the line end. Returns the index past the line end whose CR is
// bytes[cr]; bytes[cr + 1] must be delivered bytes. A CR that stood just
// before the bytes (cr = -1) takes an LF at bytes[0].
inline int PastLineEnd(const char* bytes, int cr) { return cr + (bytes[cr + 1] == LineFeed ? 2 : 1); }

// Where the text among count bytes ends: at the first Ctrl-Z, or count.
inline size_t TextEndOf(const char* bytes, size_t count) {
    const void* mark = std::memchr(bytes, CtrlZ, count);
    return mark == nullptr ? count : static_cast<size_t>(static_cast<const char*>(mark) - bytes);
}

// ---- the portable scan: memchr from one CR to the next ---------------------

// The CRs of bytes[from] to bytes[textEnd - 1], where textEnd is the text's
// known end (its Ctrl-Z looked for beforehand).
struct PortableStopScan {
    const char* bytes;
    int next;  // where the search for the next CR begins
    int textEnd;
};

inline PortableStopScan PortableStartScan(const char* bytes, int from, int textEnd) {
    return PortableStopScan{bytes, from, textEnd};
}

// The index of the next CR, or -1 when the text holds no more.
inline int NextStop(PortableStopScan& scan) {
    if (scan.next >= scan.textEnd) return -1;
    const void* cr = std::memchr(scan.bytes + scan.next, CarriageReturn, static_cast<size_t>(scan.textEnd - scan.next));
    if (cr == nullptr) return -1;
    int stop = static_cast<int>(static_cast<const char*>(cr) - scan.bytes);
    scan.next = stop + 1;
    return stop;
}

// ---- the marked scan: the stops of 256 bytes at a time, as bits ------------

// The forms that mark stops; a build and a processor have some of them.
enum class ScanForm : uint8_t { Plain, Sse2, Avx2, Neon };
constexpr int ScanFormCount = 4;

constexpr int StopBlock = 256;
constexpr int StopWords = StopBlock / 64;

// Marks the CRs and Ctrl-Zs among the 256 bytes at from: bit i of marks[k]
// for from[64 * k + i].
using StopMarker = void (*)(const char* from, uint64_t marks[StopWords]);

// The form's marker, or null where the build or the processor lacks it.
StopMarker MarkerOf(ScanForm form);
// The widest form this processor has, asked once.
ScanForm ChosenScanForm();
const char* ScanFormName(ScanForm form);
// The chosen form's marker: at first a stand-in that chooses, puts the
// chosen marker here and marks with it.
extern StopMarker MarkStops;
// Marks the stops of the count bytes (less than 256) at from, as marker
// marks them; the bits past count stay clear.
void MarkStopsOfTail(StopMarker marker, const char* from, int count, uint64_t marks[StopWords]);

// The CRs and Ctrl-Zs of bytes[from] to bytes[end - 1], met in order.
struct MarkedStopScan {
    const char* bytes;
    int block;  // where the 256 bytes the marks stand for begin
    int end;
    int word;   // the marks word in use
    StopMarker marker;
    uint64_t marks[StopWords];  // the stops of the block not yet met
};

inline void MarkBlock(MarkedStopScan& scan) {
    int count = scan.end - scan.block;
    if (count >= StopBlock) {
        scan.marker(scan.bytes + scan.block, scan.marks);
    } else {
        MarkStopsOfTail(scan.marker, scan.bytes + scan.block, count, scan.marks);
    }
}

inline MarkedStopScan MarkedStartScan(const char* bytes, int from, int end, StopMarker marker) {
    MarkedStopScan scan{bytes, from, end, 0, marker, {0, 0, 0, 0}};
    if (from < end) MarkBlock(scan);
    return scan;
}

// The index of the next CR or Ctrl-Z, or -1 when there is none.
inline int NextStop(MarkedStopScan& scan) {
    while (scan.marks[scan.word] == 0) {
        if (scan.word < StopWords - 1) {
            ++scan.word;
            continue;
        }
        if (scan.end - scan.block <= StopBlock) return -1;
        scan.block += StopBlock;
        scan.word = 0;
        MarkBlock(scan);
    }
    uint64_t& marks = scan.marks[scan.word];
    int stop = scan.block + 64 * scan.word + __builtin_ctzll(marks);
    marks &= marks - 1;
    return stop;
}

// ---- the build's scan -----------------------------------------------------------
// StartScan(bytes, from, textEnd), then NextStop: the stops of the text in
// order, each a CR or the Ctrl-Z that ends the text (where the fill left the
// Ctrl-Z to the scan, textEnd is the end of the bytes).

#ifdef KV_VECTOR_SCAN
using StopScan = MarkedStopScan;
inline StopScan StartScan(const char* bytes, int from, int textEnd) {
    return MarkedStartScan(bytes, from, textEnd, MarkStops);
}
// The fills leave the Ctrl-Z to the scan.
inline size_t FillTextEnd(const char*, size_t count) { return count; }
#else
using StopScan = PortableStopScan;
inline StopScan StartScan(const char* bytes, int from, int textEnd) { return PortableStartScan(bytes, from, textEnd); }
inline size_t FillTextEnd(const char* bytes, size_t count) { return TextEndOf(bytes, count); }
#endif

// The index of the first stop among the count bytes at from, or count when
// there is none: the build's scan, for one line end.
inline int FirstStop(const char* from, int count) {
    StopScan scan = StartScan(from, 0, count);
    int stop = NextStop(scan);
    return stop < 0 ? count : stop;
}

// ---- what a text shows of its line ends -----------------------------------------

// A CR, or an LF before any CR (a file from a Linux editor, which reads as
// one long line); nothing yet while the text holds neither.
enum class LineEnds : uint8_t { NoneYet = 0, CarriageReturn, LineFeedAlone };

// What the count bytes of text show of their first line end (a Ctrl-Z
// among them ends the text).
inline LineEnds LineEndsOf(const char* bytes, int count) {
    int stop = FirstStop(bytes, count);
    if (std::memchr(bytes, LineFeed, static_cast<size_t>(stop)) != nullptr) return LineEnds::LineFeedAlone;
    return stop < count && bytes[stop] == CarriageReturn ? LineEnds::CarriageReturn : LineEnds::NoneYet;
}
