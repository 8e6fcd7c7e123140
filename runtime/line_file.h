// LineFile: a buffered DOS text file, read line by line (a line ends at CR or
// CR LF, Ctrl-Z ends the text) and written with CR LF line ends.
//
// No operation returns an error: a failure sets the pending I/O error code
// (error_stop.h), and while a code is pending reads give nothing and writes
// write nothing. The x-prefixed forms run the automatic check right after the
// operation, in the caller's own code, and may stop the program; the plain
// forms never stop it.
//
// An all-zero record is an unnamed file. A file works with its own 128-byte
// buffer unless SetBuffer gives it an area, which the caller keeps in place
// while the file is open.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "error_stop.h"

enum class FileState : uint8_t { Unnamed = 0, Closed, OpenForReading, OpenForWriting };

// Decides when waiting output bytes reach the host: a disk file when its
// buffer is full and at the close (with the short-write test), a character
// device and the screen driver also at the end of every output statement.
// Screen marks a file bound to the screen driver; the binding lasts through
// closes and opens until the next BindName.
enum class OutputKind : uint8_t { None = 0, DiskFile, CharacterDevice, Screen };

// What the text read so far shows of its line ends: a CR, or an LF before
// any CR (a file from a Linux editor, which reads as one long line).
enum class LineEnds : uint8_t { NoneYet = 0, CarriageReturn, LineFeedAlone };

constexpr int LineFileNameCapacity = 79;
constexpr int LineFileOwnBufferSize = 128;

struct LineFile {
    int32_t handle;
    FileState state;
    OutputKind kind;
    uint8_t nameLength;
    char name[LineFileNameCapacity + 1];  // NUL after the name
    char* buffer;         // the own buffer or the caller's area; null means the own one
    uint16_t bufferSize;
    uint16_t position;    // reading: next byte to hand out; writing: bytes waiting
    uint16_t end;         // reading: bytes the last host read delivered
    uint16_t textEnd;     // reading: the first Ctrl-Z among them, or end
    char ownBuffer[LineFileOwnBufferSize];
    uint32_t unfinishedLine;  // writing: bytes after the last line end that DOS already holds
    bool textAsGlyphs;    // writing to a terminal (not the screen driver): every byte of
                          // the text is its glyph; only the line ends EndLine writes act
    bool lockWhileOpen;   // opens for writing hold the file's lock until the close
    LineEnds lineEnds;    // reading: the first line end the fills have shown
};

// The bytes the file works with: its own buffer or the caller's area.
inline char* BufferOf(LineFile& file) { return file.buffer != nullptr ? file.buffer : file.ownBuffer; }

// The two standard files: standard input on handle 0, standard output on 1.
extern LineFile StandardInput;
extern LineFile StandardOutput;

// Binds and opens both standard files; called once at program start.
void OpenStandardFiles();
// Sends standard output through the screen driver from now on.
void BindStandardOutputToScreen();

void BindName(LineFile& file, Text name);
void SetBuffer(LineFile& file, void* area, uint16_t size);
void OpenForReading(LineFile& file);
void CreateForWriting(LineFile& file);
void OpenForAppending(LineFile& file);
// Creates the file only when it does not exist yet (80 when it does), and
// writes from its end: another program with the lock may have written first.
void CreateNewForWriting(LineFile& file);
// From the next open for writing on (until the next BindName), the file is
// locked against the same program run again: an open waits for the other
// run's close, so the text each run writes stays in one piece.
void LockWhileOpen(LineFile& file);
// Whether the text read so far had an LF before any CR: lines that end in
// LF alone, which DOS text does not end there.
inline bool LinesEndInLineFeedAlone(const LineFile& file) { return file.lineEnds == LineEnds::LineFeedAlone; }

// Reads the next line: its first capacity characters, the rest of it and its
// line end skipped (lines_in_place.h looks at lines in the buffer instead).
void ReadLineBytes(LineFile& file, char* chars, uint8_t& length, int capacity);
template <int N>
inline void ReadLine(LineFile& file, BoundedString<N>& target) {
    ReadLineBytes(file, target.chars, target.length, N);
}
bool AtEnd(LineFile& file);

void WriteText(LineFile& file, Text text, int width = 0);
void WriteChar(LineFile& file, char c, int width = 0);
void WriteNumber(LineFile& file, int32_t value, int width = 0);
void EndLine(LineFile& file);
void EndStatement(LineFile& file);
void CloseLineFile(LineFile& file);

// The close at every end of a program, the plain end and the error stop:
// standard input and standard output, when open, closed as by CloseLineFile.
void CloseStandardFiles();

// Writes out the waiting bytes of every open output file except the screen,
// ignoring failures and the pending code; used by the error stop (and a
// break) so files hold whole lines. A write of a named disk file that fails
// cuts the file back to its last line end, so it never ends in half a line.
void WriteOutOpenFiles();

// Checked forms: the operation, then the automatic check in the caller.
template <int N>
[[gnu::always_inline]] inline void xReadLine(LineFile& f, BoundedString<N>& target) {
    ReadLineBytes(f, target.chars, target.length, N);
    CheckIoError();
}
[[gnu::always_inline]] inline bool xAtEnd(LineFile& f) {
    // Text still waiting in the buffer: AtEnd would say false and set nothing.
    if (PendingIoError == 0 && f.state == FileState::OpenForReading && f.position < f.textEnd) return false;
    bool atEnd = AtEnd(f);
    CheckIoError();
    return atEnd;
}
[[gnu::always_inline]] inline void xEndLine(LineFile& f) { EndLine(f); CheckIoError(); }
[[gnu::always_inline]] inline void xEndStatement(LineFile& f) { EndStatement(f); CheckIoError(); }
[[gnu::always_inline]] inline void xCloseLineFile(LineFile& f) { CloseLineFile(f); CheckIoError(); }
