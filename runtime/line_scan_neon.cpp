// The NEON form of the stop marks (line_ends.h). An armhf build compiles this
// file alone for NEON; line_scan_forms.cpp takes the form only where the
// processor says it has NEON. Other builds compile nothing here.
#include "line_ends.h"

#if (defined(__aarch64__) || defined(__arm__)) && !defined(KV_PORTABLE)
#include <arm_neon.h>

namespace {

// The bytes of 16 that are byte as 0FFh, each kept as its bit's weight
// within its group of eight, so pairwise sums gather the bits.
inline uint8x16_t Weighted(uint8x16_t v, uint8_t byte, uint8x16_t weights) {
    return vandq_u8(vceqq_u8(v, vdupq_n_u8(byte)), weights);
}

inline uint8x8_t PairSums(uint8x16_t v) { return vpadd_u8(vget_low_u8(v), vget_high_u8(v)); }

// The bits of the 64 bytes v[0] to v[3] that are byte.
inline uint64_t BitsOf(const uint8x16_t v[4], uint8_t byte, uint8x16_t weights) {
    uint8x8_t a = vpadd_u8(PairSums(Weighted(v[0], byte, weights)), PairSums(Weighted(v[1], byte, weights)));
    uint8x8_t b = vpadd_u8(PairSums(Weighted(v[2], byte, weights)), PairSums(Weighted(v[3], byte, weights)));
    return vget_lane_u64(vreinterpret_u64_u8(vpadd_u8(a, b)), 0);
}

// The stops of a block of 128 bytes: each 64 bytes' CRs as the bits of its
// word, the Ctrl-Z compares of all of them gathered for one test.
bool BlockStopsNeon(const char* at, uint64_t* words) {
    static const uint8_t weightBytes[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weights = vld1q_u8(weightBytes);
    const uint8x16_t ctrlZ = vdupq_n_u8(CtrlZ);
    uint8x16_t ctrlZs = vdupq_n_u8(0);
    for (int k = 0; k < 2; ++k) {
        uint8x16_t v[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = vld1q_u8(reinterpret_cast<const uint8_t*>(at + 64 * k + 16 * j));
            ctrlZs = vorrq_u8(ctrlZs, vceqq_u8(v[j], ctrlZ));
        }
        words[k] = BitsOf(v, CarriageReturn, weights);
    }
    uint64x2_t halves = vreinterpretq_u64_u8(ctrlZs);
    return (vgetq_lane_u64(halves, 0) | vgetq_lane_u64(halves, 1)) != 0;
}

}  // namespace

int MarkStopsNeon(const char* bytes, int count, uint64_t* marks) {
    return MarkStopsWith<BlockStopsNeon>(bytes, count, marks);
}
#endif
