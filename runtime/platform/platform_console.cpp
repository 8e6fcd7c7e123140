// The console, the leaf of every way out: all that an end of the program
// runs, restores or writes out lives here (the end list handed down, the
// terminal mode, the swap, the colours, the held screen text, the keys read
// ahead), with the glyphs the screen shows and the code page DOSCODEPAGE
// chose for them. It calls only the host leaves and the diagnostics (and
// the end list's work, which the layers above handed down).

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include "code_page_glyphs.h"
#include "numbers.h"
#include "platform.h"
#include "platform_console.h"
#include "platform_diagnostics.h"
#include "platform_host.h"

// ---- the console ----
// The console's state and the ways out that put it back: the terminal mode,
// the swap, the colours, the held screen text, the keys read ahead, the end
// list, RestorePlatform and HostExit. Everything that ends a program calls down to
// here (platform_console.h).
namespace {

ConsoleUse consoleUse = ConsoleUse::Plain;
bool swapped = false;          // the child program has the console
bool terminalSaved = false;    // stdin is a terminal and its settings are kept
bool terminalChanged = false;  // the program's mode is set on it now
termios startTerminal;

}  // namespace

// ---- how the program meets the console ----

void SetConsoleUse(ConsoleUse use) { consoleUse = use; }

bool IsScreenProgram() { return consoleUse == ConsoleUse::Screen; }

// ---- the terminal mode ----

void SaveStartTerminal() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &startTerminal) == 0) terminalSaved = true;
}

// A terminal that is not the controlling one has no job control: foreground.
bool InForeground() {
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == getpgrp();
}

// A terminal on standard output whose foreground process group is another's
// (the shell's, while the program runs as a background job); a terminal
// without job control, or standard output elsewhere, is no background.
bool ScreenInBackground() {
    if (!HandleIsTerminal(STDOUT_FILENO)) return false;
    pid_t foreground = tcgetpgrp(STDOUT_FILENO);
    return foreground >= 0 && foreground != getpgrp();
}

// A program in the background leaves the terminal alone (changing it would
// stop the program); it takes its mode when it comes to the foreground.
void EnterProgramTerminalMode() {
    if (terminalChanged || !terminalSaved || !IsScreenProgram() || !InForeground()) return;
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

void MarkConsoleSwapped(bool value) { swapped = value; }

bool ConsoleSwapped() { return swapped; }

// ---- the colours ----

namespace {

uint8_t attribute = 7;
// The attribute the terminal shows now; 07h is the terminal's own colours.
uint8_t shownAttribute = 7;
bool coloursChanged = false;

// PC colour order (blue, green, cyan, red, ...) to ANSI order (red, green, ...).
constexpr uint8_t ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void SetTextAttribute(uint8_t value) { attribute = value; }

uint8_t TextAttribute() { return attribute; }

// Attribute 07h is shown as the terminal's own colours (SGR 0); every other
// one as explicit foreground (bright ones 90-97), background and blink.
void ShowAttribute() {
    if (attribute == shownAttribute || !HandleIsTerminal(STDOUT_FILENO) || ScreenInBackground()) return;
    char sgr[24] = "\x1b[0";
    int n = 3;
    if (attribute != 7) {
        int foreground = attribute & 0x0F;
        sgr[n++] = ';';
        n += DecimalDigits((foreground >= 8 ? 90 : 30) + ansiColour[foreground & 7], sgr + n);
        sgr[n++] = ';';
        n += DecimalDigits(40 + ansiColour[(attribute >> 4) & 7], sgr + n);
        if (attribute & 0x80) {
            sgr[n++] = ';';
            sgr[n++] = '5';
        }
    }
    sgr[n++] = 'm';
    long done = 0;
    WriteAllBytes(STDOUT_FILENO, sgr, n, done);
    shownAttribute = attribute;
    coloursChanged = attribute != 7;
}

// Runs from signal handlers too: write(2) only.
void ResetScreenColours() {
    if (!coloursChanged) return;
    coloursChanged = false;
    shownAttribute = 7;
    if (write(STDOUT_FILENO, "\x1b[0m", 4) < 0) return;
}

// ---- screen text ----

namespace {

// Off a terminal nobody watches a progress line redraw itself, so screen
// text is held until a line end or a wait and then written in one host call:
// a long list's progress texts do not cost a call each. The bytes are the same.
char held[4096];
int heldCount = 0;

}  // namespace

// The console's line is open while the last text byte written to standard
// output was not a line end; colour and clear sequences are no text.
void TrackConsoleText(const char* bytes, long count) {
    if (count > 0) MarkConsoleLine(bytes[count - 1] != '\n');
}

namespace {

// Screen text to standard output now, as glyphs, and the console's line as
// the bytes written leave it.
void WriteAndTrack(const char* bytes, long count) {
    long done = 0;
    WriteGlyphs(STDOUT_FILENO, bytes, count, done);
    TrackConsoleText(bytes, done);
}

}  // namespace

void FlushScreen() {
    if (heldCount == 0) return;
    WriteAndTrack(held, heldCount);
    heldCount = 0;
}

void WriteScreenText(const char* bytes, uint16_t count) {
    if (HandleIsTerminal(STDOUT_FILENO)) {
        ShowAttribute();
        WriteAndTrack(bytes, count);
        return;
    }
    if (heldCount + count > static_cast<int>(sizeof held)) FlushScreen();
    if (count > sizeof held) {
        WriteAndTrack(bytes, count);
        return;
    }
    std::memcpy(held + heldCount, bytes, count);
    heldCount += count;
    if (std::memchr(bytes, '\n', count) != nullptr) FlushScreen();
}

// ---- the keys read ahead ----

namespace {

// Key bytes read but not yet delivered, oldest first.
constexpr int QueueSize = 16;
char queue[QueueSize];
int queued = 0;

}  // namespace

void QueueKey(char byte) {
    if (queued < QueueSize) queue[queued++] = byte;
}

bool HasReadAhead() { return queued > 0; }

bool TakeReadAheadByte(char& byte) {
    if (queued == 0) return false;
    byte = queue[0];
    for (int i = 1; i < queued; ++i) queue[i - 1] = queue[i];
    --queued;
    return true;
}

// What is typed while the program is a background job is the shell's, and
// a flush from the background would stop the program.
void DropTypedKeys() {
    queued = 0;
    if (terminalSaved && InForeground()) tcflush(STDIN_FILENO, TCIFLUSH);
}

// ---- the ways out ----

namespace {

// The end list the layers above handed down (runtime/program.cpp).
const EndWork* endList = nullptr;
int endListCount = 0;

}  // namespace

void HandDownEndList(const EndWork* list, int count) {
    endList = list;
    endListCount = count;
}

void RunEndList(WayOut way) {
    for (int i = 0; i < endListCount; ++i)
        if ((endList[i].waysOut & WayOutBit(way)) != 0) endList[i].work();
}

// Only async-signal-safe calls: it also runs from the signal handlers.
void RestorePlatform() {
    ResetScreenColours();
    RestoreStartTerminal();
}

void HostExit(uint8_t exitCode) {
    FlushScreen();
    RestorePlatform();
    EndConsoleLine();  // the shell's prompt starts a line, in its own colours
    _exit(exitCode);
}

// ---- glyphs ----
// Bytes shown on a terminal: each byte as the UTF-8 text of its glyph under
// the code page the screen shows (437 until ShowCodePage picks another),
// except CR, LF, BS and BEL, which keep their action unless the text is to
// show them as glyphs too.
namespace {

// The one table every write looks its glyphs up in: the page is chosen
// once, never per byte.
const char* const* shownGlyphs = CodePageGlyphs(DefaultCodePage);

bool Acts(uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a'; }

}  // namespace

bool ShowCodePage(int page) {
    const char* const* glyphs = CodePageGlyphs(page);
    if (glyphs == nullptr) return false;
    shownGlyphs = glyphs;
    return true;
}

namespace {

constexpr uint64_t EveryByte = 0x0101010101010101u;
constexpr uint64_t HighBits = 0x80 * EveryByte;

// The high bit of each of the eight bytes that is value, exactly: the sum
// sets it for every other byte, and no sum carries into the next byte.
uint64_t BytesEqual(uint64_t eight, uint8_t value) {
    uint64_t differ = eight ^ (value * EveryByte);
    return ~(((differ & (0x7F * EveryByte)) + 0x7F * EveryByte) | differ) & HighBits;
}

// Whether the eight bytes are all their own glyphs as IsOwnGlyph says, BS
// and BEL aside (those go one by one): printable ASCII (20h-7Eh) keeps its
// high bit set in the first sum alone, at or above 20h, not 7Fh and below
// 80h; CR and LF count while they act.
bool AllOwnGlyphs(uint64_t eight, bool showControls) {
    uint64_t low = eight & (0x7F * EveryByte);
    uint64_t own = (low + 0x60 * EveryByte) & ~(low + EveryByte) & ~eight & HighBits;
    if (!showControls) own |= BytesEqual(eight, '\r') | BytesEqual(eight, '\n');
    return own == HighBits;
}

bool IsOwnGlyph(uint8_t byte, bool showControls) {
    return (byte >= 0x20 && byte < 0x7F) || (!showControls && Acts(byte));
}

// How many of the count bytes at the start of bytes are their own glyphs
// (printable ASCII, and CR, LF, BS and BEL unless they are shown): eight at
// a time while all eight are, the eight that are not one by one.
long OwnGlyphRun(const char* bytes, long count, bool showControls) {
    long run = 0;
    for (;;) {
        for (uint64_t eight; run + 8 <= count; run += 8) {
            std::memcpy(&eight, bytes + run, sizeof eight);
            if (!AllOwnGlyphs(eight, showControls)) break;
        }
        long next = run + 8 < count ? run + 8 : count;
        for (; run < next; ++run) {
            if (!IsOwnGlyph(static_cast<uint8_t>(bytes[run]), showControls)) return run;
        }
        if (run == count) return run;
    }
}

}  // namespace

// The glyphs go out in blocks of at most 4096 bytes, a block written when
// it holds more than 4092; done counts the source bytes of the blocks
// written whole. A run of bytes that are their own glyphs is copied at once,
// as far as the block's room reaches, so the blocks stay the same.
int WriteGlyphs(int fd, const char* bytes, long count, long& done, bool showControls) {
    static char out[4096];  // off the stack
    constexpr long full = static_cast<long>(sizeof out) - 4;
    const char* const* glyphs = shownGlyphs;
    done = 0;
    long used = 0;
    long pending = 0;  // source bytes whose glyphs are in out
    for (long i = 0; i < count;) {
        if (used > full) {
            long written = 0;
            int failure = WriteAllBytes(fd, out, used, written);
            if (failure != 0) return failure;
            done += pending;
            used = pending = 0;
        }
        long room = full + 1 - used;  // own glyphs that fit before the block is written
        long run = OwnGlyphRun(bytes + i, count - i < room ? count - i : room, showControls);
        if (run > 0) {
            std::memcpy(out + used, bytes + i, static_cast<size_t>(run));  // printable ASCII is its own glyph
            used += run;
            pending += run;
            i += run;
            continue;
        }
        for (const char* g = glyphs[static_cast<uint8_t>(bytes[i])]; *g != '\0'; ++g) out[used++] = *g;
        ++pending;
        ++i;
    }
    long written = 0;
    int failure = WriteAllBytes(fd, out, used, written);
    if (failure == 0) done += pending;
    return failure;
}

// ---- the code page ----
// DOSCODEPAGE: read once at start, like the DOSDRIVE_ variables, so every
// glyph written later uses one table.
namespace {

// The number after a "cp" or "ibm" in any letter case, as the host's
// locales and converters write a page ("cp866", "IBM866").
const char* const PagePrefixes[] = {"cp", "ibm"};

const char* AfterPagePrefix(const char* value) {
    for (const char* prefix : PagePrefixes) {
        size_t n = std::strlen(prefix);
        if (strncasecmp(value, prefix, n) == 0) return value + n;
    }
    return value;
}

// The page a value names: its decimal number exactly, with or without such
// a prefix, nothing else around it and no leading zero; 0 for anything else.
int PageNamed(const char* value) {
    value = AfterPagePrefix(value);
    int page = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || page > 9999) return 0;
        page = page * 10 + (*c - '0');
    }
    return value[0] == '0' ? 0 : page;
}

// "unknown code page, showing code page 437; accepted: 437, 737, ..." with
// every page the screen can show, so the line says what to write instead.
const char* UnknownPageWords() {
    static char words[256];
    int n = std::snprintf(words, sizeof words, "unknown code page, showing code page %d; accepted: ", DefaultCodePage);
    const char* separator = "";
    for (int page = 1; page <= 9999 && n < static_cast<int>(sizeof words); ++page) {
        if (CodePageGlyphs(page) == nullptr) continue;
        n += std::snprintf(words + n, sizeof words - static_cast<size_t>(n), "%s%d", separator, page);
        separator = ", ";
    }
    return words;
}

}  // namespace

void ChooseCodePage() {
    const char* value = std::getenv("DOSCODEPAGE");
    if (value == nullptr || value[0] == '\0' || ShowCodePage(PageNamed(value))) return;
    static char object[HostPathMax];  // "DOSCODEPAGE=" and the value, cut to fit
    int n = AppendBytes(object, 0, HostPathMax - 1, Lit("DOSCODEPAGE="));
    object[AppendBytes(object, n, HostPathMax - 1, Lit(value))] = '\0';
    SayWarning(Lit(object), Lit(UnknownPageWords()));
}
