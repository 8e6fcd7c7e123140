// The screen driver's services on standard output: code page 437 glyphs as
// UTF-8, the text attribute as ANSI colours and clear screen on a terminal,
// and a plain glyph stream without escape sequences everywhere else. Each is
// a safe point: a pending signal is taken first. The colours and the held
// text are the console's (platform_console.h).
#include <unistd.h>

#include "platform.h"
#include "platform_console.h"
#include "platform_handles.h"
#include "platform_signals.h"

void ClearScreen() {
    TakePendingSignals();
    if (!HandleIsTerminal(STDOUT_FILENO)) return;
    ShowAttribute();
    long done = 0;
    WriteAllBytes(STDOUT_FILENO, "\x1b[2J\x1b[H", 7, done);
}

void ScreenWrite(const char* bytes, uint16_t count) {
    TakePendingSignals();
    WriteScreenText(bytes, count);
}
