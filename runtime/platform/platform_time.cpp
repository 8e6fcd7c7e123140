// Time of day, the delay and the environment lookup.
#include <cerrno>
#include <ctime>

#include "platform_internal.h"

extern char** environ;

TimeOfDay GetTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return TimeOfDay{static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                     static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<uint16_t>(now.tv_nsec / 10000000)};
}

// A signal cuts the sleep short only when the program has to take it.
void Delay(uint16_t ms) {
    FlushScreen();
    if (BreakPending || TerminatePending) return;
    timespec rest{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        if (BreakPending || TerminatePending) return;
    }
}

WorkString GetEnv(Text name) {
    char key[EnvNameMax + 1];  // the name and its "="
    int length = name.length < EnvNameMax ? name.length : EnvNameMax;
    if (length < 0) length = 0;
    for (int i = 0; i < length; ++i) key[i] = UpperChar(name.data[i]);
    key[length] = '=';
    WorkString value;
    value.Clear();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* text = *entry;
        int i = 0;
        while (i <= length && text[i] == key[i]) ++i;
        if (i > length) {
            Assign(value, Lit(text + length + 1));
            return value;
        }
    }
    return value;
}
