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
// The stops of a block of 128 bytes, by 16, 32 or 64 bytes at a time: each
// vector's CRs as its bits, its Ctrl-Z compares gathered for one test. Each
// is inlined only into the form compiled for its unit.
inline bool BlockStopsSse2(const char* at, uint64_t* words) {
    const __m128i cr = _mm_set1_epi8(CarriageReturn);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    __m128i ctrlZs = _mm_setzero_si128();
    for (int k = 0; k < 2; ++k) {
        uint64_t crs = 0;
        for (int j = 0; j < 4; ++j) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 64 * k + 16 * j));
            crs |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * j);
            ctrlZs = _mm_or_si128(ctrlZs, _mm_cmpeq_epi8(v, ctrlZ));
        }
        words[k] = crs;
    }
    return _mm_movemask_epi8(ctrlZs) != 0;
}

__attribute__((target("avx2"))) inline uint64_t BitsOf(__m256i low, __m256i high) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"))) inline bool BlockStopsAvx2(const char* at, uint64_t* words) {
    const __m256i cr = _mm256_set1_epi8(CarriageReturn);
    const __m256i ctrlZ = _mm256_set1_epi8(CtrlZ);
    __m256i v[4];
    for (int j = 0; j < 4; ++j) v[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * j));
    __m256i ctrlZs = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v[0], ctrlZ), _mm256_cmpeq_epi8(v[1], ctrlZ)),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(v[2], ctrlZ), _mm256_cmpeq_epi8(v[3], ctrlZ)));
    words[0] = BitsOf(_mm256_cmpeq_epi8(v[0], cr), _mm256_cmpeq_epi8(v[1], cr));
    words[1] = BitsOf(_mm256_cmpeq_epi8(v[2], cr), _mm256_cmpeq_epi8(v[3], cr));
    return _mm256_testz_si256(ctrlZs, ctrlZs) == 0;
}

__attribute__((target("avx512f,avx512bw"))) inline bool BlockStopsAvx512(const char* at, uint64_t* words) {
    const __m512i cr = _mm512_set1_epi8(CarriageReturn);
    const __m512i ctrlZ = _mm512_set1_epi8(CtrlZ);
    __m512i low = _mm512_loadu_si512(at);
    __m512i high = _mm512_loadu_si512(at + 64);
    words[0] = _mm512_cmpeq_epi8_mask(low, cr);
    words[1] = _mm512_cmpeq_epi8_mask(high, cr);
    return (_mm512_cmpeq_epi8_mask(low, ctrlZ) | _mm512_cmpeq_epi8_mask(high, ctrlZ)) != 0;
}

int MarkStopsSse2(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<BlockStopsSse2>(bytes, count, marks);
}

__attribute__((target("avx2"))) int MarkStopsAvx2(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<BlockStopsAvx2>(bytes, count, marks);
}

__attribute__((target("avx512f,avx512bw"))) int MarkStopsAvx512(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<BlockStopsAvx512>(bytes, count, marks);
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
