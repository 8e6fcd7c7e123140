// libfaketime for programs built with a 64-bit time_t on a 32-bit host
// (armhf). The C library gives such a program its clock and its sleeps under
// the time64 names, __clock_gettime64 and __nanosleep64, which libfaketime
// does not stand in for, so the program would see the real clock. Preloaded
// ahead of libfaketime, this bridge answers those two through the 32-bit
// calls that libfaketime fakes; the tests' dates (2026) fit in 32 bits.
// Built only for 32-bit targets.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#include <time.h>

#include <cstdint>

namespace {

// The C library's struct __timespec64 on a 32-bit little-endian host.
struct Timespec64 {
    int64_t seconds;
    int32_t nanoseconds;
    int32_t padding;
};

void Widen(const timespec& narrow, Timespec64* wide) {
    wide->seconds = narrow.tv_sec;
    wide->nanoseconds = static_cast<int32_t>(narrow.tv_nsec);
    wide->padding = 0;
}

}  // namespace

extern "C" {

int __clock_gettime64(clockid_t clock, Timespec64* now) {
    timespec narrow{};
    int result = clock_gettime(clock, &narrow);
    if (result == 0) Widen(narrow, now);
    return result;
}

int __nanosleep64(const Timespec64* wait, Timespec64* left) {
    timespec narrow{static_cast<time_t>(wait->seconds), wait->nanoseconds};
    timespec remaining{};
    int result = nanosleep(&narrow, &remaining);
    if (left != nullptr) Widen(remaining, left);
    return result;
}

}  // extern "C"
