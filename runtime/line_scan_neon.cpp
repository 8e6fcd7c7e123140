// The NEON form of the stop marks (line_ends.h). An armhf build compiles this
// file alone for NEON; line_scan_forms.cpp takes the form only where the
// processor says it has NEON. Other builds compile nothing here.
#include "line_ends.h"

#if (defined(__aarch64__) || defined(__arm__)) && !defined(KV_PORTABLE)
#include <arm_neon.h>

namespace {

// The stop bytes of 16 bytes as 0FFh, each kept as its bit's weight within
// its group of eight, so pairwise sums gather the bits.
inline uint8x16_t WeightedStops(const char* from, uint8x16_t weights) {
    uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(from));
    uint8x16_t stops = vorrq_u8(vceqq_u8(v, vdupq_n_u8(CarriageReturn)), vceqq_u8(v, vdupq_n_u8(CtrlZ)));
    return vandq_u8(stops, weights);
}

inline uint8x8_t PairSums(uint8x16_t v) { return vpadd_u8(vget_low_u8(v), vget_high_u8(v)); }

}  // namespace

void MarkStopsNeon(const char* from, uint64_t marks[StopWords]) {
    static const uint8_t weightBytes[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weights = vld1q_u8(weightBytes);
    for (int k = 0; k < StopWords; ++k) {
        const char* at = from + 64 * k;
        uint8x8_t a = vpadd_u8(PairSums(WeightedStops(at, weights)), PairSums(WeightedStops(at + 16, weights)));
        uint8x8_t b = vpadd_u8(PairSums(WeightedStops(at + 32, weights)), PairSums(WeightedStops(at + 48, weights)));
        marks[k] = vget_lane_u64(vreinterpret_u64_u8(vpadd_u8(a, b)), 0);
    }
}
#endif
