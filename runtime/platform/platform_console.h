// The console as every way out finds it (platform_console.cpp): all that
// an end of the program restores or writes out lives here, so the files that
// end a program (the signals, the start, the help) reach it by calling down,
// and it calls nothing above platform_handles.h and platform_glyphs.h.
// Its state: how the program meets the console, the terminal settings saved
// at start and the program's mode, the swap, the colours, the screen text
// held back, the key bytes read ahead. Defined here from platform.h:
// RestorePlatform, HostExit, SetTextAttribute, TextAttribute.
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
void NoteConsoleText(const char* bytes, long count);

// ---- the keys read ahead ----
// Keeps a key byte read ahead (the key-waiting test, an escape sequence).
void QueueKey(char byte);
bool HasReadAhead();
// Takes the oldest byte read ahead, if any (ReadKey, DosRead of 0).
bool TakeReadAheadByte(char& byte);
// A break empties the key buffer: the bytes read ahead and what was typed
// on the terminal but not read yet.
void DropTypedKeys();
