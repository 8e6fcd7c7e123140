// The line ends of DOS text, over plain bytes: the bytes that end a line and
// the text, the line-end rule, the marks of a text's CRs with its end (its
// first Ctrl-Z) and what a text shows of its line ends. Knows no file:
// line_file.h reads lines with it, and the line tests check it against
// their byte model directly.
//
// A fill is marked once, in one pass: its CRs as bits, its Ctrl-Z as the
// text's end. The vector build marks 128 bytes at a time with the widest form
// the processor has, chosen once at the first fill (line_scan_forms.cpp):
// AVX-512 (BW), AVX2 or SSE2 on amd64, NEON on arm64 and on an armhf
// processor that has it, the C library's memchr otherwise. A KV_PORTABLE
// build looks for the Ctrl-Z once per fill and for each CR with memchr, from
// one line's start to its end, and makes no marks.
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

// The index of the first CR among the count bytes at from, or count when
// there is none: one line end, as a line read in copy needs it.
inline int FirstStop(const char* from, int count) {
    const void* cr = count > 0 ? std::memchr(from, CarriageReturn, static_cast<size_t>(count)) : nullptr;
    return cr == nullptr ? count : static_cast<int>(static_cast<const char*>(cr) - from);
}

// ---- the marks of a fill: the forms ------------------------------------------

// The forms that mark a text; every build has Memchr, a build and a
// processor have some of the others.
enum class ScanForm : uint8_t { Memchr, Sse2, Avx2, Avx512, Neon };
constexpr int ScanFormCount = 5;

// The most bytes one pass marks: a buffer's size.
constexpr int MarkedBytesMax = 65535;
constexpr int MarkWordsMax = (MarkedBytesMax + 63) / 64;

// Marks the text among the count bytes (at most MarkedBytesMax): returns
// where it ends (the index of the first Ctrl-Z, or count) and sets bit i of
// marks[k] for every CR bytes[64 * k + i] before that end. Every word that
// holds a byte before the end is written, with the bits at and past the end
// clear. Reads no byte outside the count bytes.
using StopMarker = int (*)(const char* bytes, int count, uint64_t* marks);

// The form's marker, or null where the build or the processor lacks it.
StopMarker MarkerOf(ScanForm form);
// The widest form this processor has, asked once.
ScanForm ChosenScanForm();
const char* ScanFormName(ScanForm form);
// The chosen form's marker: at first a stand-in that chooses, puts the
// chosen marker here and marks with it.
extern StopMarker MarkStops;

// A form's compares on one block of 128 bytes: the CRs as the bits of two
// words, bit i of words[k] for the byte at 64 * k + i, and whether a Ctrl-Z
// is among the bytes (found exactly only then). A whole block costs the
// compares, the two stores and one test of all its Ctrl-Z compares.
constexpr int MarkedBlock = 128;
using BlockStops = bool (*)(const char* at, uint64_t* words);

// The text ends at the first Ctrl-Z of the block at bytes + at, whose words
// are marked: its CRs from the Ctrl-Z on are cleared. Returns the text's end.
inline int CutAtCtrlZ(const char* block, int at, uint64_t* marks) {
    int end = at + static_cast<int>(TextEndOf(block, MarkedBlock));
    if (end % 64 != 0) marks[end / 64] &= (uint64_t{1} << (end % 64)) - 1;
    return end;
}

// The vector forms' pass: Stops on every block of 128 bytes up to the first
// Ctrl-Z, the last part of fewer than 128 bytes copied in front of zero
// bytes first, so no byte past count is read and no word past the last one
// that holds a byte is written.
template <BlockStops Stops>
[[gnu::always_inline]] inline int MarkStopsWith(const char* bytes, int count, uint64_t* marks) {
    const int whole = count & ~(MarkedBlock - 1);
    int at = 0;
    uint64_t* words = marks;
    for (; at < whole; at += MarkedBlock, words += 2) {
        if (__builtin_expect(Stops(bytes + at, words), 0)) return CutAtCtrlZ(bytes + at, at, marks);
    }
    if (at == count) return count;
    alignas(64) char tail[MarkedBlock] = {};
    std::memcpy(tail, bytes + at, static_cast<size_t>(count - at));
    uint64_t last[2];
    bool ctrlZ = Stops(tail, last);
    marks[at / 64] = last[0];
    if (count - at > 64) marks[at / 64 + 1] = last[1];
    return ctrlZ ? CutAtCtrlZ(tail, at, marks) : count;
}

// ---- what a text shows of its line ends -----------------------------------------

// A CR, or an LF before any CR (a file from a Linux editor, which reads as
// one long line); nothing yet while the text holds neither.
enum class LineEnds : uint8_t { NoneYet = 0, CarriageReturn, LineFeedAlone };

// What the count bytes of text (no Ctrl-Z among them) show of their first
// line end.
inline LineEnds LineEndsOf(const char* bytes, int count) {
    int stop = FirstStop(bytes, count);
    if (std::memchr(bytes, LineFeed, static_cast<size_t>(stop)) != nullptr) return LineEnds::LineFeedAlone;
    return stop < count ? LineEnds::CarriageReturn : LineEnds::NoneYet;
}
