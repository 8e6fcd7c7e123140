// The console as every way out finds it (platform_console.cpp), the leaf of
// every way out (runtime/README.md): all that an end of the program restores
// or writes out lives here, so the files that end a program (the signals,
// the start) reach it by calling down; it calls only the host leaves and the
// diagnostics. Its state: how the program meets the console, the terminal
// settings saved at start and the program's mode, the swap, the colours, the
// screen text held back, the key bytes read ahead, the code page shown, the
// end list handed down. Defined here from platform.h: HandDownEndList,
// RunEndList, RestorePlatform, HostExit, SetTextAttribute, TextAttribute.
#pragma once

#include <cstdint>

#include "platform.h"

// ---- how the program meets the console (set once, at start) ----
void SetConsoleUse(ConsoleUse use);
bool IsScreenProgram();

// ---- the terminal mode ----
// Keeps the settings of a terminal on standard input, for every way out.
void SaveStartTerminal();
// Whether the program's process group has the terminal on standard input.
bool InForeground();
// Puts the terminal into the program's mode (at start, after a swap, after
// a stop, at a key test in the foreground) unless it has it; a background
// program leaves it alone.
void EnterProgramTerminalMode();
// Puts back the terminal settings found at start (no-op when none saved).
// Only async-signal-safe calls.
void RestoreStartTerminal();
// The swap: true while the child program has the console (SwapVectors).
void MarkConsoleSwapped(bool swapped);
bool ConsoleSwapped();

// ---- the colours ----
// Shows the text attribute on a terminal when the terminal shows another.
void ShowAttribute();
// Resets the colours when the program changed them on a terminal; write(2)
// only, as it runs from the signal handlers too.
void ResetScreenColours();

// ---- screen text ----
// Writes screen text as glyphs, held back while standard output is not a
// terminal; takes no signal (the screen services take them first).
void WriteScreenText(const char* bytes, uint16_t count);
// Writes out held screen text; called before anything else writes to
// standard output, before a wait and at the end.
void FlushScreen();
// Tells the diagnostic writer whether the console's line is open after
// these text bytes were written to standard output (the screen text here,
// a file write on handle 1).
void TrackConsoleText(const char* bytes, long count);

// ---- the keys read ahead ----
// Keeps a key byte read ahead (the key-waiting test, an escape sequence).
void QueueKey(char byte);
bool HasReadAhead();
// Takes the oldest byte read ahead, if any (ReadKey, DosRead of 0).
bool TakeReadAheadByte(char& byte);
// A break empties the key buffer: the bytes read ahead and what was typed
// on the terminal but not read yet (in the foreground only).
void DropTypedKeys();

// ---- glyphs: bytes shown on a terminal as the glyphs of one code page ----
// Makes WriteGlyphs show the glyphs of a code page that code_page_glyphs.h
// holds; false, and the page shown before kept, for any other. 437 until then.
bool ShowCodePage(int page);

// Writes bytes as glyphs of the page shown, in UTF-8 (CR, LF, BS, BEL act,
// unless showControls shows them as glyphs too); returns 0 or the host
// errno, and the source bytes written in done.
int WriteGlyphs(int fd, const char* bytes, long count, long& done, bool showControls = false);

// ---- the code page the sysop's DOS machine had loaded, as DOSCODEPAGE names it ----
// At start: the screen shows the glyphs of the page DOSCODEPAGE names for
// bytes 80h-FFh. Unset or empty: 437. A page held is named by its decimal
// number exactly, alone or after "cp" or "ibm" in any letter case ("866",
// "cp866", "IBM866"); any other value is named in a warning line on
// standard error with the pages accepted, and 437 shown.
void ChooseCodePage();
