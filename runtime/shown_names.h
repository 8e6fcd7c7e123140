// How a host name is shown in a line on standard error, which a person reads
// on a terminal: with its control bytes escaped, and, inside a command
// suggested for pasting, as one POSIX shell word (runtime/README.md: shown
// names). Pure string work: no host call.
#pragma once

// Controls are C0 (00h-1Fh), DEL (7Fh) and C1: U+0080-U+009F as UTF-8
// (C2h 80h-9Fh), and a byte 80h-9Fh that is not part of a valid UTF-8
// sequence. Each byte of a control is shown as a backslash and three octal
// digits ("\033"), and so is a backslash that three octal digits follow
// ("\134033" is the text \033), so the shown text reads one way only; other
// backslashes (a DOS path's), valid UTF-8 and every other byte pass
// unchanged, so the shown text is one line that never moves the cursor.
bool HoldsControls(const char* bytes, int count);

// Writes the shown form of bytes into out, whole escapes and sequences only,
// as many as capacity bytes hold; returns the bytes written.
int EscapeControls(const char* bytes, int count, char* out, int capacity);

// Writes path as one POSIX shell word into out: in single quotes, a quote
// inside as '\'', and "./" before a relative path that begins with "-", so
// no command takes it for an option. Returns the bytes written, or -1 when
// capacity bytes do not hold it.
int QuoteShellWord(const char* path, int count, char* out, int capacity);
