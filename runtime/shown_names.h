// How a host name is shown in a line on standard error, which a person reads
// on a terminal: with its control bytes escaped, and, inside a command
// suggested for pasting, as one POSIX shell word (runtime/README.md: shown
// names). One function shows a name in either style. Pure string work: no
// host call.
#pragma once

#include <cstdint>

#include "bounded_string.h"

// Controls are C0 (00h-1Fh), DEL (7Fh) and C1: U+0080-U+009F as UTF-8
// (C2h 80h-9Fh), and a byte 80h-9Fh that is not part of a valid UTF-8
// sequence.
bool HoldsControls(const char* bytes, int count);

// The styles a name is shown in.
// Escaped, a diagnostic's object and words: each byte of a control as a
// backslash and three octal digits ("\033"), and so a backslash that three
// octal digits follow ("\134033" is the text \033), so the shown text reads
// one way only; other backslashes (a DOS path's), valid UTF-8 and every
// other byte pass unchanged, so the shown text is one line that never moves
// the cursor. As many whole escapes and sequences as the room holds.
// ShellWord, a name in a suggested command: one POSIX shell word that a
// shell reads back as the name, "./" before a relative name that begins with
// "-", so no command takes it for an option. A name without controls in
// single quotes, a quote inside as '\''; one with controls in dollar quotes
// ($'...'), where a control, a byte of no valid UTF-8 sequence, a quote and
// a backslash are octal escapes ("\033", "\377", "\047", "\134"), so the
// word too sends no control byte to the terminal, and holds no quote but its
// own two: a shell without dollar quotes takes it for one quoted word (the
// wrong name, never a command). Whole or not at all.
enum class ShownAs : uint8_t { Escaped, ShellWord };

// Writes the name shown in the style into out, at most capacity bytes;
// returns the bytes written, or -1 for a shell word that does not fit.
int ShowName(Text name, ShownAs style, char* out, int capacity);

// The two styles by name.
inline int EscapeControls(const char* bytes, int count, char* out, int capacity) {
    return ShowName(Text{bytes, count}, ShownAs::Escaped, out, capacity);
}
inline int QuoteShellWord(const char* path, int count, char* out, int capacity) {
    return ShowName(Text{path, count}, ShownAs::ShellWord, out, capacity);
}
