// The screen driver on standard output: code page 437 glyphs as UTF-8, the
// text attribute as ANSI colours and clear screen on a terminal, and a plain
// glyph stream without escape sequences everywhere else.
#include <unistd.h>

#include <cstring>

#include "platform_internal.h"

namespace {

uint8_t attribute = 7;
// The attribute the terminal shows now; 07h is the terminal's own colours.
uint8_t shownAttribute = 7;
bool coloursChanged = false;

// PC colour order (blue, green, cyan, red, ...) to ANSI order (red, green, ...).
constexpr uint8_t ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void WriteRaw(const char* text, long count) {
    long done = 0;
    WriteAllBytes(STDOUT_FILENO, text, count, done);
}

int PutNumber(char* out, int value) {
    int n = 0;
    if (value >= 10) out[n++] = static_cast<char>('0' + value / 10);
    out[n++] = static_cast<char>('0' + value % 10);
    return n;
}

// Attribute 07h is shown as the terminal's own colours (SGR 0); every other
// one as explicit foreground (bright ones 90-97), background and blink.
void ShowAttribute() {
    if (attribute == shownAttribute || !HandleIsTerminal(STDOUT_FILENO)) return;
    char sgr[24] = "\x1b[0";
    int n = 3;
    if (attribute != 7) {
        int foreground = attribute & 0x0F;
        sgr[n++] = ';';
        n += PutNumber(sgr + n, (foreground >= 8 ? 90 : 30) + ansiColour[foreground & 7]);
        sgr[n++] = ';';
        n += PutNumber(sgr + n, 40 + ansiColour[(attribute >> 4) & 7]);
        if (attribute & 0x80) {
            sgr[n++] = ';';
            sgr[n++] = '5';
        }
    }
    sgr[n++] = 'm';
    WriteRaw(sgr, n);
    shownAttribute = attribute;
    coloursChanged = attribute != 7;
}

}  // namespace

void SetTextAttribute(uint8_t value) { attribute = value; }

uint8_t TextAttribute() { return attribute; }

void ClearScreen() {
    TakePendingSignals();
    if (!HandleIsTerminal(STDOUT_FILENO)) return;
    ShowAttribute();
    WriteRaw("\x1b[2J\x1b[H", 7);
}

namespace {

// Off a terminal nobody watches a progress line redraw itself, so screen
// text is held until a line end or a wait and then written in one host call:
// a long list's progress texts do not cost a call each. The bytes are the same.
char held[4096];
int heldCount = 0;

}  // namespace

void FlushScreen() {
    if (heldCount == 0) return;
    long done = 0;
    WriteGlyphs(STDOUT_FILENO, held, heldCount, done);
    heldCount = 0;
}

void ScreenWrite(const char* bytes, uint16_t count) {
    TakePendingSignals();
    if (HandleIsTerminal(STDOUT_FILENO)) {
        ShowAttribute();
        long done = 0;
        WriteGlyphs(STDOUT_FILENO, bytes, count, done);
        return;
    }
    if (heldCount + count > static_cast<int>(sizeof held)) FlushScreen();
    if (count > sizeof held) {
        long done = 0;
        WriteGlyphs(STDOUT_FILENO, bytes, count, done);
        return;
    }
    std::memcpy(held + heldCount, bytes, count);
    heldCount += count;
    if (std::memchr(bytes, '\n', count) != nullptr) FlushScreen();
}

// Runs from signal handlers too: write(2) only.
void ResetScreenColours() {
    if (!coloursChanged) return;
    coloursChanged = false;
    shownAttribute = 7;
    if (write(STDOUT_FILENO, "\x1b[0m", 4) < 0) return;
}
