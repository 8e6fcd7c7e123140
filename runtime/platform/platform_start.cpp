// The start of a program: the console use, the arguments, the terminal
// settings kept for the ways out, the signals taken over; and the refusal of
// a command line that DOS could not have passed. The ways out themselves are
// the console's (platform_console.h).
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "numbers.h"
#include "platform.h"
#include "platform_code_page.h"
#include "platform_console.h"
#include "platform_handles.h"
#include "platform_invocation.h"
#include "platform_signals.h"

namespace {

void AtProcessEnd() { RestorePlatform(); }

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
    char digits[11];
    Text number{digits, DecimalDigits(limit, digits)};
    int n = AppendBytes(line, 0, capacity, Lit(ProgramName()));
    n = AppendBytes(line, n, capacity, Lit(": "));
    n = AppendBytes(line, n, capacity, what);
    n = AppendBytes(line, n, capacity, Lit(" longer than "));
    n = AppendBytes(line, n, capacity, number);
    n = AppendBytes(line, n, capacity - 1, Lit(" characters"));
    line[n++] = '\n';
    long written = 0;
    WriteAllBytes(STDERR_FILENO, line, n, written);
    HostExit(1);
}
