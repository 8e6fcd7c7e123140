// Time of day and the delay.
#include <cerrno>
#include <ctime>

#include "platform.h"
#include "platform_console.h"
#include "platform_signals.h"

TimeOfDay GetTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return TimeOfDay{static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                     static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<uint16_t>(now.tv_nsec / 10000000)};
}

// A signal cuts the sleep short only when the program has to take it; the
// next screen write or key read takes it.
void Delay(uint16_t ms) {
    FlushScreen();
    if (SignalPending()) return;
    timespec rest{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        if (SignalPending()) return;
    }
}
