// The screen program's console services: the screen driver, the keyboard,
// the time of day, the clock reading and the delay. Each screen write and
// clear, each key read (ReadKey) and each delay is a safe point: a pending
// signal is taken first (platform_signals.h). The key-waiting test
// (KeyPressed), the time of day and the clock reading take none.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "platform.h"
#include "platform_console.h"
#include "platform_host.h"
#include "platform_signals.h"

// ---- the screen driver ----
// The screen driver's services on standard output: glyphs of the code page
// DOSCODEPAGE chose as UTF-8, the text attribute as ANSI colours and clear screen on a terminal,
// and a plain glyph stream without escape sequences everywhere else. The
// write and the clear are safe points: a pending signal is taken first. The
// colours and the held text are the console's (platform_console.h).
// A background job leaves the terminal's screen alone: no clear, no colours.
void ClearScreen() {
    TakePendingSignals();
    if (!HandleIsTerminal(STDOUT_FILENO) || ScreenInBackground()) return;
    ShowAttribute();
    long done = 0;
    WriteAllBytes(STDOUT_FILENO, "\x1b[2J\x1b[H", 7, done);
}

void ScreenWrite(const char* bytes, uint16_t count) {
    TakePendingSignals();
    WriteScreenText(bytes, count);
}

// ---- the keyboard ----
// The keyboard on standard input: the key-waiting test with its byte read
// ahead, and read key with the terminal sequences of cursor and function
// keys turned into extended keys (0, then the PC scan code). The bytes read
// ahead are the console's (platform_console.h): a break drops them.
namespace {

bool inputEnded = false;  // end of input, or a closed or invalid standard input

constexpr int EscapeWaitMs = 50;
// How long a read key on an input that has ended waits between looks for a signal.
constexpr int EndedInputWaitMs = 100;

// Reads one byte when it comes within waitMs (-1: no limit). A wait without
// limit (ReadKey's) takes the signals the program must take; a limited one
// (the key-waiting test, the rest of an escape sequence) takes none.
bool ReadByte(int waitMs, char& byte) {
    while (!inputEnded) {
        // The wake-up pipe ends a wait without limit when a signal is pending.
        int wakeup = WakeupHandle();
        pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeup, POLLIN, 0}};
        int n = poll(ready, waitMs < 0 && wakeup >= 0 ? 2 : 1, waitMs);
        if (n < 0 && errno == EINTR) {
            if (waitMs < 0) TakePendingSignals();
            continue;
        }
        if (n == 0) return false;
        if (waitMs < 0 && ready[1].revents != 0) {
            DrainWakeups();
            TakePendingSignals();
            if (ready[0].revents == 0) continue;
        }
        if (n < 0 || (ready[0].revents & POLLNVAL)) {
            inputEnded = true;
            break;
        }
        ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1) return true;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        inputEnded = true;
    }
    return false;
}

struct KeySequence {
    const char* text;  // the bytes after ESC
    uint8_t scanCode;
};

constexpr KeySequence sequences[] = {
    {"[A", 72}, {"[B", 80}, {"[C", 77}, {"[D", 75}, {"[H", 71}, {"[F", 79},
    {"OA", 72}, {"OB", 80}, {"OC", 77}, {"OD", 75}, {"OH", 71}, {"OF", 79},
    {"OP", 59}, {"OQ", 60}, {"OR", 61}, {"OS", 62},
    {"[1~", 71}, {"[2~", 82}, {"[3~", 83}, {"[4~", 79}, {"[5~", 73}, {"[6~", 81},
    {"[7~", 71}, {"[8~", 79},
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63},
    {"[17~", 64}, {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68},
    {"[23~", 133}, {"[24~", 134},
    {"[[A", 59}, {"[[B", 60}, {"[[C", 61}, {"[[D", 62}, {"[[E", 63},  // Linux console F1-F5
};

uint8_t KnownScanCode(const char* text, int length) {
    for (const KeySequence& key : sequences) {
        int i = 0;
        while (i < length && key.text[i] == text[i]) ++i;
        if (i == length && key.text[i] == '\0') return key.scanCode;
    }
    return 0;
}

// A key with Shift, Ctrl or Alt ("[1;5A", "[5;2~") counts as the key alone.
uint8_t ScanCodeOf(const char* text, int length) {
    uint8_t code = KnownScanCode(text, length);
    const void* semicolon = std::memchr(text, ';', static_cast<size_t>(length));
    if (code != 0 || text[0] != '[' || semicolon == nullptr) return code;
    int number = static_cast<int>(static_cast<const char*>(semicolon) - text);
    char plain[8];
    int n = 0;
    plain[n++] = '[';
    char final = text[length - 1];
    bool bareLetter = final != '~' && number == 2 && text[1] == '1';
    for (int i = 1; i < number && !bareLetter; ++i) plain[n++] = text[i];
    plain[n++] = final;
    return KnownScanCode(plain, n);
}

bool IsFinal(const char* text, int length) {
    char last = text[length - 1];
    if (length == 1) return last != '[' && last != 'O';
    if (length == 2 && text[0] == '[' && last == '[') return false;
    return last >= 0x40 && last <= 0x7E;
}

// After an ESC: the rest of a key sequence, each byte within the wait. A
// known sequence queues its scan code and gives 0; anything else gives ESC
// and keeps the bytes that came after it.
char AfterEscape() {
    char text[8];
    int length = 0;
    while (length < static_cast<int>(sizeof text)) {
        char byte;
        if (!ReadByte(EscapeWaitMs, byte)) break;
        text[length++] = byte;
        if (IsFinal(text, length)) break;
    }
    uint8_t scanCode = length > 0 ? ScanCodeOf(text, length) : 0;
    if (scanCode != 0) {
        QueueKey(static_cast<char>(scanCode));
        return 0;
    }
    for (int i = 0; i < length; ++i) QueueKey(text[i]);
    return 27;
}

}  // namespace

bool KeyPressed() {
    if (HasReadAhead()) return true;
    // Reading a terminal from the background would stop the program; a job
    // brought to the foreground without a stop (fg of a running job) takes
    // its mode here.
    if (HandleIsTerminal(STDIN_FILENO)) {
        if (!InForeground()) return false;
        EnterProgramTerminalMode();
    }
    char byte;
    if (!ReadByte(0, byte)) return false;
    QueueKey(byte);
    return true;
}

char ReadKey() {
    TakePendingSignals();
    FlushScreen();
    char byte;
    if (TakeReadAheadByte(byte)) {
        // A byte kept by the key-waiting test may start a sequence.
        if (byte != 27 || HasReadAhead()) return byte;
    } else {
        while (!ReadByte(-1, byte)) {
            // No key will ever come on an input that has ended; only a signal ends the wait.
            if (inputEnded) WaitForWakeup(EndedInputWaitMs);
            TakePendingSignals();
        }
    }
    return byte == 27 ? AfterEscape() : byte;
}

// ---- time and delay ----
// Time of day, the reading of the clock a wait compares, and the delay.
namespace {

// The host's local time (TZ applies) of one reading of its clock.
struct LocalReading {
    tm local;
    long nanoseconds;
};

LocalReading ReadLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalReading reading{};
    localtime_r(&now.tv_sec, &reading.local);
    reading.nanoseconds = now.tv_nsec;
    return reading;
}

// A leap second reads as the 59th: the clock shows no 60.
TimeOfDay TimeOfDayOf(const LocalReading& reading) {
    const tm& local = reading.local;
    return TimeOfDay{static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                     static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<uint16_t>(reading.nanoseconds / 10000000)};
}

int64_t Milliseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

// The boot-time clock counts a suspend and is never set; a host without it
// has the monotonic clock, which is never set either.
int64_t BootTimeMs() {
    timespec since{};
    if (clock_gettime(CLOCK_BOOTTIME, &since) != 0) clock_gettime(CLOCK_MONOTONIC, &since);
    return Milliseconds(since);
}

}  // namespace

TimeOfDay GetTimeOfDay() { return TimeOfDayOf(ReadLocalTime()); }

ClockReading ReadClock() {
    LocalReading reading = ReadLocalTime();
    const tm& local = reading.local;
    LocalDate date{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                   static_cast<uint8_t>(local.tm_mday)};
    return ClockReading{date, TimeOfDayOf(reading), BootTimeMs()};
}

// A sleep, and a safe point before and after it: a signal that comes while
// it sleeps wakes it (the wake-up pipe, which keeps a signal that came just
// before the sleep) and is taken at once, so a waiting program ends within
// the cycle whether or not it draws anything. A signal the program does not
// take (a stop and its continue) only shortens the one sleep.
void Delay(uint16_t ms) {
    FlushScreen();
    TakePendingSignals();
    WaitForWakeup(ms);
    TakePendingSignals();
}
