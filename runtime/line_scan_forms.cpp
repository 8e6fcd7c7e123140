// The forms that mark a text's CRs and its end (line_ends.h), and the choice
// of the widest one the processor has. The AVX2 and AVX-512 forms are
// compiled for their units by their functions' own targets, so the build
// still runs on any amd64 processor and takes a form only where the
// processor says it has the unit. The NEON form lives in line_scan_neon.cpp,
// which an armhf build compiles for NEON.
#include <cstring>
#include <initializer_list>

#include "line_ends.h"
#include "platform.h"

#if defined(__x86_64__) && !defined(KV_PORTABLE)
#include <immintrin.h>
#endif

// line_scan_neon.cpp: the NEON form, where the build has one.
#if (defined(__aarch64__) || defined(__arm__)) && !defined(KV_PORTABLE)
int MarkStopsNeon(const char* bytes, int count, uint64_t* marks);
#endif

namespace {

// The C library's search: the Ctrl-Z once, then from one CR to the next.
// Every build has it, and it is the form where no vector form is.
int MarkStopsMemchr(const char* bytes, int count, uint64_t* marks) {
    int end = static_cast<int>(TextEndOf(bytes, static_cast<size_t>(count)));
    std::memset(marks, 0, static_cast<size_t>((end + 63) / 64) * sizeof marks[0]);
    for (int at = 0; at < end;) {
        const void* cr = std::memchr(bytes + at, CarriageReturn, static_cast<size_t>(end - at));
        if (cr == nullptr) break;
        int stop = static_cast<int>(static_cast<const char*>(cr) - bytes);
        marks[stop / 64] |= uint64_t{1} << (stop % 64);
        at = stop + 1;
    }
    return end;
}

#if defined(__x86_64__) && !defined(KV_PORTABLE)
// The stops of 64 bytes, by 16, 32 or 64 bytes at a time. Each is inlined
// only into the form compiled for its unit.
inline StopBits StopBitsSse2(const char* at) {
    const __m128i cr = _mm_set1_epi8(CarriageReturn);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    uint64_t crs = 0;
    __m128i ctrlZs = _mm_setzero_si128();
    for (int j = 0; j < 4; ++j) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * j));
        crs |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * j);
        ctrlZs = _mm_or_si128(ctrlZs, _mm_cmpeq_epi8(v, ctrlZ));
    }
    return StopBits{crs, _mm_movemask_epi8(ctrlZs) != 0};
}

__attribute__((target("avx2"))) inline uint32_t BitsOf(__m256i stops) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(stops));
}

__attribute__((target("avx2"))) inline StopBits StopBitsAvx2(const char* at) {
    const __m256i cr = _mm256_set1_epi8(CarriageReturn);
    const __m256i ctrlZ = _mm256_set1_epi8(CtrlZ);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    __m256i ctrlZs = _mm256_or_si256(_mm256_cmpeq_epi8(low, ctrlZ), _mm256_cmpeq_epi8(high, ctrlZ));
    return StopBits{BitsOf(_mm256_cmpeq_epi8(low, cr)) | static_cast<uint64_t>(BitsOf(_mm256_cmpeq_epi8(high, cr))) << 32,
                    _mm256_testz_si256(ctrlZs, ctrlZs) == 0};
}

__attribute__((target("avx512f,avx512bw"))) inline StopBits StopBitsAvx512(const char* at) {
    __m512i v = _mm512_loadu_si512(at);
    return StopBits{_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(CarriageReturn)),
                    _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(CtrlZ)) != 0};
}

int MarkStopsSse2(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<StopBitsSse2>(bytes, count, marks);
}

__attribute__((target("avx2"))) int MarkStopsAvx2(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<StopBitsAvx2>(bytes, count, marks);
}

__attribute__((target("avx512f,avx512bw"))) int MarkStopsAvx512(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<StopBitsAvx512>(bytes, count, marks);
}
#endif

// The first fill's stand-in: chooses, then marks with the chosen form.
int ChooseAndMark(const char* bytes, int count, uint64_t* marks) {
    MarkStops = MarkerOf(ChosenScanForm());
    return MarkStops(bytes, count, marks);
}

}  // namespace

StopMarker MarkStops = ChooseAndMark;

StopMarker MarkerOf(ScanForm form) {
#if defined(__x86_64__) && !defined(KV_PORTABLE)
    VectorUnit unit = WidestVectorUnit();
    if (form == ScanForm::Sse2) return MarkStopsSse2;
    if (form == ScanForm::Avx2) return unit == VectorUnit::Avx2 || unit == VectorUnit::Avx512 ? MarkStopsAvx2 : nullptr;
    if (form == ScanForm::Avx512) return unit == VectorUnit::Avx512 ? MarkStopsAvx512 : nullptr;
#endif
#if (defined(__aarch64__) || defined(__arm__)) && !defined(KV_PORTABLE)
    if (form == ScanForm::Neon) return WidestVectorUnit() == VectorUnit::Neon ? MarkStopsNeon : nullptr;
#endif
    return form == ScanForm::Memchr ? MarkStopsMemchr : nullptr;
}

ScanForm ChosenScanForm() {
    for (ScanForm form : {ScanForm::Avx512, ScanForm::Avx2, ScanForm::Neon, ScanForm::Sse2}) {
        if (MarkerOf(form) != nullptr) return form;
    }
    return ScanForm::Memchr;
}

const char* ScanFormName(ScanForm form) {
    switch (form) {
        case ScanForm::Memchr: return "memchr";
        case ScanForm::Sse2: return "SSE2";
        case ScanForm::Avx2: return "AVX2";
        case ScanForm::Avx512: return "AVX-512";
        case ScanForm::Neon: return "NEON";
    }
    return "?";
}
