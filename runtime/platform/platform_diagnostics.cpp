// The one writer of every line on standard error, and its two verbs: a Note
// keeps a failure (a failing service notes its object and the host error at
// once; one note, which explains one failure), a Say writes a line now, the
// failure's line "<program>: <object>: <reason> (error N)" for the code the
// program met. The writer takes the runtime's own text and shows names as
// runtime/README.md says (shown names); no verb copies its text first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos_errors.h"
#include "numbers.h"
#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "shown_names.h"

namespace {

constexpr int WordsMax = 160;

// Which failure a note explains (platform.h): the failure just met (Made),
// the pending failure the runtime attached it to (Pending), or none.
enum class NoteState : uint8_t { None, Made, Pending };

struct FailureNote {
    uint16_t code;         // the DOS code the failure was answered with
    NoteState state;
    bool quiet;            // a failure a Linux user is not told of
    int hostError;         // errno, or 0 when the failure is the runtime's own
    int wordsLength;
    char words[WordsMax];  // own words in place of the host's, or none
    int objectLength;
    char object[HostPathMax];
};
FailureNote note;
bool noteHeld = false;
const char* programName = "";  // argument 0 as given, without its directory

// Words for the runtime's own numbers, which have no host error behind them.
const char* RuntimeWords(uint16_t code) {
    switch (code) {
        case ErrorNoMoreFiles: return "No such file or directory";
        case ErrorFileExists: return "File exists";
        case ErrorShortRecord: return "read past the end of the file";
        case ErrorDiskFull: return "No space left on device";
        case ErrorFileNotBound: return "file has no name";
        case ErrorFileNotOpen: return "file not open";
        case ErrorNotOpenForInput: return "file not open for reading";
        case ErrorNotOpenForOutput: return "file not open for writing";
        case ErrorDivideFault: return "division by zero";
        case ErrorNoHeapRoom: return "no room left in the heap";
        case ErrorNotABlock: return "release of a block not in use";
        default: return "failed";
    }
}

}  // namespace

void RecordProgramName(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = std::strrchr(argv[0], '/');
        programName = slash != nullptr ? slash + 1 : argv[0];
    }
}

const char* ProgramName() { return programName; }

void NoteHostFailure(Text object, int hostError, uint16_t code, Text words) {
    if (noteHeld) return;
    note.code = code;
    note.state = NoteState::Made;
    note.quiet = false;
    note.hostError = hostError;
    note.wordsLength = AppendBytes(note.words, 0, WordsMax - 1, UpToNul(words));
    note.objectLength = AppendBytes(note.object, 0, HostPathMax - 1, UpToNul(object));
}

// A reader of standard output that is gone (`| head`) is no failure to a
// Linux user: the program ends with its code, and says nothing.
void NoteHandleFailure(int fd, int hostError, uint16_t code) {
    NoteHostFailure(Lit(HandleName(fd)), hostError, code);
    if (!noteHeld && fd == STDOUT_FILENO && hostError == EPIPE) note.quiet = true;
}

void NoteFailure(Text object, Text words, uint16_t code) { NoteHostFailure(object, 0, code, words); }

void AttachFailureNote(uint16_t code) {
    if (noteHeld || code == 0) return;
    note.state = note.state == NoteState::Made && note.code == code ? NoteState::Pending : NoteState::None;
}

void DropFailureNote() {
    if (!noteHeld) note.state = NoteState::None;
}

void HoldFailureNote() { noteHeld = true; }

namespace {

// Room for a line of two host paths and the words, every byte escaped.
constexpr int LineMax = 4 * (2 * HostPathMax + 3 * WordsMax) + 1;

// Appends text to line as standard error shows it; returns the new length.
int PutShown(char* line, int length, Text text, ShownAs style = ShownAs::Escaped) {
    int written = ShowName(text, style, line + length, LineMax - 1 - length);
    return written < 0 ? length : length + written;
}

}  // namespace

namespace {

// The console's line: ended, left open by the program's text, or after a
// child that wrote there not known.
enum class LineState : uint8_t { Ended, Open, Unknown };
LineState consoleLine = LineState::Ended;

// Standard error and output show in one place: one open file (`>log 2>&1`,
// one pipe), or one terminal, whichever device node names it.
bool ErrorSharesConsole() {
    struct stat out, err;
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
    if (out.st_dev == err.st_dev && out.st_ino == err.st_ino) return true;
    return S_ISCHR(out.st_mode) && S_ISCHR(err.st_mode) && out.st_rdev == err.st_rdev && HandleIsTerminal(STDOUT_FILENO);
}

// The last byte of the regular file on standard output, read through the
// handle or, opened for writing only (`>log`), through Linux's name of it;
// false when it cannot be read.
bool LastByteOfOutput(char& last) {
    struct stat out;
    if (fstat(STDOUT_FILENO, &out) != 0) return false;
    if (out.st_size == 0) {
        last = '\n';  // an empty file: nothing stands on its line
        return true;
    }
    if (pread(STDOUT_FILENO, &last, 1, out.st_size - 1) == 1) return true;
    int fd = open("/proc/self/fd/1", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool got = pread(fd, &last, 1, out.st_size - 1) == 1;
    close(fd);
    return got;
}

// The line a log file ends in: open or ended by its last byte; not known
// when it cannot be read.
LineState FileLine() {
    char last;
    if (!LastByteOfOutput(last)) return LineState::Unknown;
    return last == '\n' ? LineState::Ended : LineState::Open;
}

// The line end that lets the next line start a line of its own.
void WriteLineEnd() {
    long written = 0;
    WriteAllBytes(STDERR_FILENO, "\n", 1, written);
}

// The one writer of every line on standard error: whatever a name holds,
// the line stays one line and sends no control byte to the terminal, and it
// never starts behind a clock reading or a count on the console's line. The
// object is a host path's length at most; the words end at their first NUL.
void WriteLine(Text kind, Text object, LineWords words) {
    static char line[LineMax];
    int n = 0;
    if (consoleLine != LineState::Ended && ErrorSharesConsole()) line[n++] = '\n';
    consoleLine = LineState::Ended;
    n = PutShown(line, n, Lit(ProgramName()));
    n = PutShown(line, n, Lit(": "));
    n = PutShown(line, n, kind);
    Text shown = UpToNul(object);
    if (shown.length > 0) {
        n = PutShown(line, n, Text{shown.data, shown.length < HostPathMax ? shown.length : HostPathMax - 1});
        n = PutShown(line, n, Lit(": "));
    }
    for (const LinePiece& piece : words) {
        Text text = UpToNul(piece.text);
        n = PutShown(line, n, text, piece.style);
        if (text.length < piece.text.length) break;
    }
    line[n++] = '\n';
    long written = 0;
    WriteAllBytes(STDERR_FILENO, line, n, written);
}

}  // namespace

void MarkConsoleLine(bool open) { consoleLine = open ? LineState::Open : LineState::Ended; }

void MarkConsoleLineAfterChild(bool keyBreakTyped) {
    struct stat out;
    if (!ErrorSharesConsole() || fstat(STDOUT_FILENO, &out) != 0) consoleLine = LineState::Ended;
    else if (S_ISREG(out.st_mode)) consoleLine = FileLine();
    else if (HandleIsTerminal(STDOUT_FILENO)) consoleLine = keyBreakTyped ? LineState::Open : LineState::Ended;
    else consoleLine = LineState::Unknown;
}

void EndConsoleLine() {
    if (consoleLine != LineState::Open) return;
    consoleLine = LineState::Ended;
    if (ErrorSharesConsole()) WriteLineEnd();
}

void SayFailure(uint16_t code) {
    // A note that explains another failure, or none, is not about this one:
    // the runtime's words. Said, the note explains nothing more.
    bool noted = note.state != NoteState::None && note.code == code;
    if (!noteHeld) note.state = NoteState::None;
    if (noted && note.quiet) return;
    Text object = noted ? Text{note.object, note.objectLength} : Lit("runtime");
    Text words = noted && note.wordsLength > 0 ? Text{note.words, note.wordsLength}
                 : noted && note.hostError != 0 ? Lit(std::strerror(note.hostError))
                                                : Lit(RuntimeWords(code));
    char digits[11];
    SayLine(object, {words, Lit(" (error "), Text{digits, DecimalDigits(code, digits)}, Lit(")")});
}

void SayLine(Text object, Text words) { WriteLine(Lit(""), object, {words}); }

void SayLine(Text object, LineWords words) { WriteLine(Lit(""), object, words); }

void SayWarning(Text object, Text words) { WriteLine(Lit("warning: "), object, {words}); }

void SayWarning(Text object, LineWords words) { WriteLine(Lit("warning: "), object, words); }

HostPath HostNameOf(int32_t handle) { return HostPathLit(HandleName(handle)); }

void SayCutPath(Text path, int limit) {
    if (path.length <= limit) return;
    char digits[11];
    SayWarning(path, {Lit("longer than "), Text{digits, DecimalDigits(limit, digits)}, Lit(" characters, cut to "),
                      Text{path.data, limit}});
}
