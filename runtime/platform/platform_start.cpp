// The start of a program: the console use, the arguments, the terminal
// settings kept for the ways out, the signals taken over; and the refusal of
// a command line that DOS could not have passed. The ways out themselves are
// the console's (platform_console.h).
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform.h"
#include "platform_code_page.h"
#include "platform_console.h"
#include "platform_handles.h"
#include "platform_invocation.h"
#include "platform_signals.h"

namespace {

void AtProcessEnd() { RestorePlatform(); }

// Appends text to line, cut at its capacity; returns the new length.
int Put(char* line, int length, int capacity, const char* text, int count) {
    if (count > capacity - length) count = capacity - length;
    if (count > 0) std::memcpy(line + length, text, static_cast<size_t>(count));
    return length + (count > 0 ? count : 0);
}

}  // namespace

void StartPlatform(int argc, char** argv, ConsoleUse use) {
    SetConsoleUse(use);
    tzset();
    // A cut tail would be a different command line: never used.
    if (!RecordArguments(argc, argv)) RefuseCommandLine(Lit("command line"), CommandTailMax);
    ChooseCodePage();
    if (use == ConsoleUse::Screen) OpenWakeupPipe();
    SaveStartTerminal();
    TakeOverSignals();
    atexit(AtProcessEnd);
    EnterProgramTerminalMode();
}

void RefuseCommandLine(Text what, int limit) {
    static char line[512];
    constexpr int capacity = sizeof line;
    const char* name = ProgramName();
    char digits[12];
    int digitCount = 0;
    for (unsigned value = static_cast<unsigned>(limit); digitCount == 0 || value != 0; value /= 10) {
        digits[sizeof digits - 1 - digitCount++] = static_cast<char>('0' + value % 10);
    }
    int n = Put(line, 0, capacity, name, static_cast<int>(std::strlen(name)));
    n = Put(line, n, capacity, ": ", 2);
    n = Put(line, n, capacity, what.data, what.length);
    n = Put(line, n, capacity, " longer than ", 13);
    n = Put(line, n, capacity, digits + sizeof digits - digitCount, digitCount);
    n = Put(line, n, capacity - 1, " characters", 11);
    line[n++] = '\n';
    long written = 0;
    WriteAllBytes(STDERR_FILENO, line, n, written);
    HostExit(1);
}
