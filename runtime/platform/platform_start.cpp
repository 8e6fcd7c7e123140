// Start and end of a program: the terminal mode it runs in, the start, and
// the ways out that put the terminal back (HostExit, and the refusal of a
// command line that DOS could not have passed).
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform_internal.h"

ConsoleUse PlatformUse = ConsoleUse::Plain;
bool ConsoleSwapped = false;
// The error variable shared by the directory search and the child start; kept
// here so a program that never searches does not carry the search table.
uint16_t DosError = 0;

namespace {

bool terminalSaved = false;    // stdin is a terminal and its settings are kept
bool terminalChanged = false;  // the program's mode is set on it now
termios startTerminal;

void AtProcessEnd() { RestorePlatform(); }

// Appends text to line, cut at its capacity; returns the new length.
int Put(char* line, int length, int capacity, const char* text, int count) {
    if (count > capacity - length) count = capacity - length;
    if (count > 0) std::memcpy(line + length, text, static_cast<size_t>(count));
    return length + (count > 0 ? count : 0);
}

}  // namespace

// ---- the terminal mode ----

// A terminal that is not the controlling one has no job control: foreground.
bool InForeground() {
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == getpgrp();
}

// A program in the background leaves the terminal alone (changing it would
// stop the program); it takes its mode when it comes to the foreground.
void EnterProgramTerminalMode() {
    if (!terminalSaved || PlatformUse != ConsoleUse::Screen || !InForeground()) return;
    termios raw = startTerminal;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_lflag |= ISIG;  // Ctrl-C stays the break
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminalChanged = true;
}

// With SIGTTOU blocked the settings go back even from the background,
// without stopping the program on its way out.
void RestoreStartTerminal() {
    if (!terminalChanged) return;
    sigset_t quiet, before;
    sigemptyset(&quiet);
    sigaddset(&quiet, SIGTTOU);
    sigprocmask(SIG_BLOCK, &quiet, &before);
    tcsetattr(STDIN_FILENO, TCSANOW, &startTerminal);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    terminalChanged = false;
}

void DiscardTypedKeys() {
    if (terminalSaved) tcflush(STDIN_FILENO, TCIFLUSH);
}

// ---- the start ----

void StartPlatform(int argc, char** argv, ConsoleUse use) {
    PlatformUse = use;
    tzset();
    // A cut tail would be a different command line: never used.
    if (!RecordArguments(argc, argv)) RefuseCommandLine(Lit("command line"), CommandTailMax);
    if (use == ConsoleUse::Screen) OpenWakeupPipe();
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &startTerminal) == 0) terminalSaved = true;
    TakeOverSignals();
    atexit(AtProcessEnd);
    EnterProgramTerminalMode();
}

// ---- the ways out ----

// Only async-signal-safe calls: it also runs from the signal handlers.
void RestorePlatform() {
    ResetScreenColours();
    RestoreStartTerminal();
}

void HostExit(uint8_t exitCode) {
    FlushScreen();
    RestorePlatform();
    _exit(exitCode);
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
