// The processor's vector units, asked once: the line scans choose their form
// by them.
#include "platform.h"

#if defined(__arm__)
#include <sys/auxv.h>
#ifndef HWCAP_NEON
#define HWCAP_NEON (1 << 12)  // the kernel's bit for NEON on 32-bit ARM
#endif
#endif

namespace {

VectorUnit AskProcessor() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    // A unit counts only where the system also saves its registers: the
    // compiler's test asks the processor that too (XGETBV).
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return VectorUnit::Avx512;
    if (__builtin_cpu_supports("avx2")) return VectorUnit::Avx2;
    return VectorUnit::Sse2;
#elif defined(__aarch64__)
    return VectorUnit::Neon;  // every arm64 core has it
#elif defined(__arm__)
    return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0 ? VectorUnit::Neon : VectorUnit::None;
#else
    return VectorUnit::None;
#endif
}

bool Asked = false;  // plain flags, not a guarded local: the programs run one thread
VectorUnit Unit = VectorUnit::None;

}  // namespace

VectorUnit WidestVectorUnit() {
    if (!Asked) {
        Unit = AskProcessor();
        Asked = true;
    }
    return Unit;
}
