// The forms that mark the stops of a text (line_ends.h), and the choice of
// the widest one the processor has. The AVX2 form is compiled for AVX2 by
// its function's own target, so the build still runs on any amd64 processor
// and takes it only where the processor says it has AVX2. The NEON form
// lives in line_scan_neon.cpp, which an armhf build compiles for NEON.
#include <cstring>
#include <initializer_list>

#include "line_ends.h"
#include "platform.h"

#if defined(__x86_64__) && !defined(KV_PORTABLE)
#include <immintrin.h>
#endif

// line_scan_neon.cpp: the NEON form, where the build has one.
#if (defined(__aarch64__) || defined(__arm__)) && !defined(KV_PORTABLE)
void MarkStopsNeon(const char* from, uint64_t marks[StopWords]);
#endif

namespace {

// The plain form, a byte at a time: any processor, and the reference the
// tests hold the others to.
void MarkStopsPlain(const char* from, uint64_t marks[StopWords]) {
    for (int k = 0; k < StopWords; ++k) {
        uint64_t bits = 0;
        for (int i = 0; i < 64; ++i) {
            char c = from[64 * k + i];
            bits |= static_cast<uint64_t>(c == CarriageReturn || c == CtrlZ) << i;
        }
        marks[k] = bits;
    }
}

#if defined(__x86_64__) && !defined(KV_PORTABLE)
void MarkStopsSse2(const char* from, uint64_t marks[StopWords]) {
    const __m128i cr = _mm_set1_epi8(CarriageReturn);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    for (int k = 0; k < StopWords; ++k) {
        uint64_t bits = 0;
        for (int j = 0; j < 4; ++j) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 64 * k + 16 * j));
            __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, ctrlZ));
            bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(stops))) << (16 * j);
        }
        marks[k] = bits;
    }
}

__attribute__((target("avx2"))) void MarkStopsAvx2(const char* from, uint64_t marks[StopWords]) {
    const __m256i cr = _mm256_set1_epi8(CarriageReturn);
    const __m256i ctrlZ = _mm256_set1_epi8(CtrlZ);
    for (int k = 0; k < StopWords; ++k) {
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 64 * k));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 64 * k + 32));
        __m256i lowStops = _mm256_or_si256(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(low, ctrlZ));
        __m256i highStops = _mm256_or_si256(_mm256_cmpeq_epi8(high, cr), _mm256_cmpeq_epi8(high, ctrlZ));
        marks[k] = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(lowStops))) |
                   static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(highStops))) << 32;
    }
}
#endif

// The first scan's marker: chooses, then marks with the chosen form.
void ChooseAndMark(const char* from, uint64_t marks[StopWords]) {
    MarkStops = MarkerOf(ChosenScanForm());
    MarkStops(from, marks);
}

}  // namespace

StopMarker MarkStops = ChooseAndMark;

StopMarker MarkerOf(ScanForm form) {
#if defined(__x86_64__) && !defined(KV_PORTABLE)
    if (form == ScanForm::Sse2) return MarkStopsSse2;
    if (form == ScanForm::Avx2) return WidestVectorUnit() == VectorUnit::Avx2 ? MarkStopsAvx2 : nullptr;
#endif
#if (defined(__aarch64__) || defined(__arm__)) && !defined(KV_PORTABLE)
    if (form == ScanForm::Neon) return WidestVectorUnit() == VectorUnit::Neon ? MarkStopsNeon : nullptr;
#endif
    return form == ScanForm::Plain ? MarkStopsPlain : nullptr;
}

ScanForm ChosenScanForm() {
    for (ScanForm form : {ScanForm::Avx2, ScanForm::Neon, ScanForm::Sse2}) {
        if (MarkerOf(form) != nullptr) return form;
    }
    return ScanForm::Plain;
}

const char* ScanFormName(ScanForm form) {
    switch (form) {
        case ScanForm::Plain: return "plain";
        case ScanForm::Sse2: return "SSE2";
        case ScanForm::Avx2: return "AVX2";
        case ScanForm::Neon: return "NEON";
    }
    return "?";
}

void MarkStopsOfTail(StopMarker marker, const char* from, int count, uint64_t marks[StopWords]) {
    alignas(32) char block[StopBlock] = {};  // zero bytes behind the tail are no stops
    std::memcpy(block, from, static_cast<size_t>(count));
    marker(block, marks);
}
