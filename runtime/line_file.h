// LineFile: a buffered DOS text file, read line by line (a line ends at CR or
// CR LF, Ctrl-Z ends the text: line_ends.h) and written with CR LF line ends.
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
#include <cstring>

#include "bounded_string.h"
#include "error_stop.h"
#include "line_ends.h"
#include "platform.h"

enum class FileState : uint8_t { Unnamed = 0, Closed, OpenForReading, OpenForWriting };

// Decides when waiting output bytes reach the host: a disk file when its
// buffer is full and at the close (with the short-write test), a character
// device and the screen driver also at the end of every output statement.
// Screen marks a file bound to the screen driver; the binding lasts through
// closes and opens until the next BindName.
enum class OutputKind : uint8_t { None = 0, DiskFile, CharacterDevice, Screen };

constexpr int LineFileNameCapacity = 79;
constexpr int LineFileOwnBufferSize = 128;

struct LineFile {
    int32_t handle;
    FileState state;
    OutputKind kind;
    uint8_t nameLength;   // bound to a DOS name: the name the opens take, NUL after it;
    char name[LineFileNameCapacity + 1];  // empty for a host path and a standard file
    HostPath hostPath;    // bound to a host path: the path the opens take; else empty
    char* buffer;         // the own buffer or the caller's area; null means the own one
    uint16_t bufferSize;
    uint16_t position;    // reading: next byte to hand out; writing: bytes waiting
    uint16_t end;         // reading: bytes the last host read delivered
    uint16_t textEnd;     // reading: where the text among them ends, at their first
                          // Ctrl-Z (looked for once per fill), otherwise end
    char ownBuffer[LineFileOwnBufferSize];
    uint32_t unfinishedLine;  // writing: bytes after the last line end that DOS already holds
    bool showsControls;   // writing to a terminal (not the screen driver): control bytes
                          // of the text are shown, not acted on; only EndLine's line ends act
    bool lockWhileOpen;   // opens for writing hold the file's lock until the close
    LineEnds lineEnds;    // reading: the first line end the fills have shown
    uint32_t marked;      // reading: the serial of the marks of this fill's CRs
                          // (FillMarks), 0 for none
    const char* fill;     // reading: where the last fill's bytes lie, in the buffer or
                          // in the host's read-ahead (DosReadInPlace); null before any
};

// The bytes the file works with: its own buffer or the caller's area.
inline char* BufferOf(LineFile& file) { return file.buffer != nullptr ? file.buffer : file.ownBuffer; }
inline const char* BufferOf(const LineFile& file) { return file.buffer != nullptr ? file.buffer : file.ownBuffer; }
// The bytes a file open for reading hands out: its last fill's, where they
// lie (up to end; none after an open).
inline const char* FillOf(const LineFile& file) { return file.fill != nullptr ? file.fill : BufferOf(file); }

// The two standard files: standard input on handle 0, standard output on 1.
extern LineFile StandardInput;
extern LineFile StandardOutput;

// Binds and opens both standard files; called once at program start.
void OpenStandardFiles();
// Sends standard output through the screen driver from now on.
void BindStandardOutputToScreen();

// Binds the file to a DOS name, which becomes a host path at each open: the
// name's first 79 characters (ending early at a NUL) are kept, a longer
// name is named on standard error as cut (NameToBind). The empty name is
// standard input or output.
void BindName(LineFile& file, Text name);
// Binds the file to a host path (a setup place, a file beside the program):
// the opens take it whole, never cut. The caller keeps the path in place
// while the file is bound.
void BindName(LineFile& file, HostPath hostPath);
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
// line end skipped.
void ReadLineBytes(LineFile& file, char* chars, uint8_t& length, int capacity);
template <int N>
inline void ReadLine(LineFile& file, BoundedString<N>& target) {
    ReadLineBytes(file, target.chars, target.length, N);
}

// ---- lines where they lie in the buffer ----------------------------------------
// The next line (ReadLineInPlace), or a run of the lines a reader has no use
// for (SkipLinesInPlace), looked at in the buffer without a copy or a host
// call. A line is taken only when it lies whole in the buffer, with its CR
// and the byte after the CR, which decides about an LF; otherwise nothing is
// consumed and a read through the fills (CopyLineBytes) takes the line.

// Where the CRs of whole lines end: a CR stands in the text, and the byte
// after it, which decides about an LF, is delivered.
inline int WholeLineEnd(const LineFile& file) { return file.textEnd < file.end ? file.textEnd : file.end - 1; }

// The marks of the CRs of one fill's whole lines: made by the fill, in the
// same pass that finds its Ctrl-Z, and read by every run of lines in it.
// One set in the program, for the file whose serial it holds; a file whose
// marks another file's fill took is marked again at its next run.
struct FillMarks {
    uint32_t serial;  // the file's marked; 0 for none
    int words;        // the words that hold CRs of whole lines
    uint64_t bits[MarkWordsMax];
};
extern FillMarks Marks;
// Marks the CRs of the file's whole lines in its buffer anew.
void MarkFillAgain(LineFile& file);

// Skips at most maxLines lines, each only when it lies whole in the buffer
// and skip(line) says true; line shows the line's first capacity characters.
// Stops in front of the first line that is not whole. The line that ends the
// run, the first that skip refuses or the one after maxLines skipped lines,
// is taken too when it is whole and refused is given: consumed as ReadLine
// consumes it and handed back there, so the caller need not look for its end
// again; otherwise the skip stops in front of it. Skips nothing while a code
// is pending or the file is not open for reading. Returns the number of
// lines skipped (a refused line not counted).
//
// The run's state stays in locals from its first line to the line where it
// ends, and each line costs skip and its line end alone: its CR is the next
// bit of the fill's marks (in the portable build, memchr's next CR).
template <typename Skip>
inline int SkipLinesInPlace(LineFile& file, int maxLines, int capacity, Skip skip, Text* refused = nullptr) {
    if (maxLines < 0 || PendingIoError != 0 || file.state != FileState::OpenForReading) return 0;
    const char* const buffer = FillOf(file);
    int position = file.position;
    int skipped = 0;
    // The line that ends at the CR bytes[stop]: skipped, or the end of the run.
    auto pass = [&](int stop) {
        int length = stop - position;
        Text line{buffer + position, length < capacity ? length : capacity};
        if (skipped == maxLines || !skip(line)) {
            if (refused != nullptr) {
                *refused = line;
                position = PastLineEnd(buffer, stop);
            }
            return false;
        }
        position = PastLineEnd(buffer, stop);
        ++skipped;
        return true;
    };
#ifdef KV_VECTOR_SCAN
    if (file.marked == 0 || Marks.serial != file.marked) MarkFillAgain(file);
    const uint64_t* const marks = Marks.bits;
    const int words = Marks.words;
    int word = position >> 6;
    uint64_t bits = word < words ? marks[word] & (~uint64_t{0} << (position & 63)) : 0;
    while (word < words) {
        if (bits == 0) {
            if (++word < words) bits = marks[word];
            continue;
        }
        int stop = (word << 6) + __builtin_ctzll(bits);
        bits &= bits - 1;
        if (!pass(stop)) break;
    }
#else
    // The portable build looks for each CR from the line's start.
    const int end = WholeLineEnd(file);
    while (position < end) {
        const void* cr = std::memchr(buffer + position, CarriageReturn, static_cast<size_t>(end - position));
        if (cr == nullptr || !pass(static_cast<int>(static_cast<const char*>(cr) - buffer))) break;
    }
#endif
    file.position = static_cast<uint16_t>(position);
    return skipped;
}

// The next line, as it lies whole in the buffer: line shows its first
// capacity characters, valid until the next read of the file, and the line
// is consumed as ReadLine consumes it. Returns false, consuming nothing, where
// SkipLinesInPlace would skip nothing.
inline bool ReadLineInPlace(LineFile& file, Text& line, int capacity) {
    Text taken{nullptr, -1};
    SkipLinesInPlace(file, 0, capacity, [](Text) { return true; }, &taken);
    if (taken.length < 0) return false;
    line = taken;
    return true;
}

// ReadLineBytes without its look in the buffer: the next line read through
// the buffer's fills, for a line that ReadLineInPlace has just declined.
void CopyLineBytes(LineFile& file, char* chars, uint8_t& length, int capacity);

// ReadLine's line, as it lies in the buffer where it lies whole there (valid
// until the next read of the file), otherwise read into spare.
template <int N>
inline Text ReadLineView(LineFile& file, BoundedString<N>& spare) {
    Text line;
    if (ReadLineInPlace(file, line, N)) return line;
    CopyLineBytes(file, spare.chars, spare.length, N);
    return spare.View();
}

// The end test's quick answer: text waits in the buffer of a file open for
// reading while no code is pending (up to the text's end: a Ctrl-Z is no
// text), so the end is not reached and the test needs no host call and sets nothing.
inline bool TextWaits(const LineFile& file) {
    return PendingIoError == 0 && file.state == FileState::OpenForReading && file.position < file.textEnd;
}
// The end test where no text waits: refills the buffer when it is used up.
bool EndAfterWaitingText(LineFile& file);
inline bool AtEnd(LineFile& file) { return !TextWaits(file) && EndAfterWaitingText(file); }

void WriteText(LineFile& file, Text text, int width = 0);
void WriteChar(LineFile& file, char c, int width = 0);
void WriteNumber(LineFile& file, int32_t value, int width = 0);
void EndLine(LineFile& file);
// WriteText of the text, then EndLine: one output statement of one item.
// A disk file whose buffer has room takes the line and its CR LF in one
// copy, the rest of the statements alike.
void WriteLine(LineFile& file, Text text);
// A line built where it is written from: room for up to most bytes at the
// end of a disk file's buffer when they and the CR LF fit there with room
// to spare, as WriteLine's one copy needs, and nothing else would happen to
// the line (no pending code, no statement-end action); nullptr otherwise,
// and the line goes by WriteLine. EndLineInRoom ends the length bytes
// written there as a line: the same bytes and transfers as WriteLine's.
inline char* LineRoom(LineFile& file, int most) {
    bool fits = file.kind == OutputKind::DiskFile && PendingIoError == 0 && file.state == FileState::OpenForWriting &&
                file.position + most + 2 < file.bufferSize;
    return fits ? BufferOf(file) + file.position : nullptr;
}
inline void EndLineInRoom(LineFile& file, int length) {
    char* end = BufferOf(file) + file.position + length;
    end[0] = CarriageReturn;
    end[1] = LineFeed;
    file.position = static_cast<uint16_t>(file.position + length + 2);
}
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
// A line in place needed no host call and set nothing: only a copied one is checked.
template <int N>
[[gnu::always_inline]] inline Text xReadLineView(LineFile& f, BoundedString<N>& spare) {
    Text line;
    if (ReadLineInPlace(f, line, N)) return line;
    CopyLineBytes(f, spare.chars, spare.length, N);
    CheckIoError();
    return spare.View();
}
[[gnu::always_inline]] inline bool xAtEnd(LineFile& f) {
    if (TextWaits(f)) return false;  // nothing was read, nothing can be pending
    bool atEnd = EndAfterWaitingText(f);
    CheckIoError();
    return atEnd;
}
[[gnu::always_inline]] inline void xEndLine(LineFile& f) { EndLine(f); CheckIoError(); }
[[gnu::always_inline]] inline void xWriteLine(LineFile& f, Text text) { WriteLine(f, text); CheckIoError(); }
[[gnu::always_inline]] inline void xEndStatement(LineFile& f) { EndStatement(f); CheckIoError(); }
[[gnu::always_inline]] inline void xCloseLineFile(LineFile& f) { CloseLineFile(f); CheckIoError(); }
