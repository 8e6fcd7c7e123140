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
#include "platform_diagnostics.h"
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
    static char words[256];
    constexpr int capacity = sizeof words - 1;
    char digits[11];
    Text number{digits, DecimalDigits(limit, digits)};
    int n = AppendBytes(words, 0, capacity, what);
    n = AppendBytes(words, n, capacity, Lit(" longer than "));
    n = AppendBytes(words, n, capacity, number);
    n = AppendBytes(words, n, capacity, Lit(" characters"));
    words[n] = '\0';
    WriteDiagnostic("", words);
    HostExit(1);
}
