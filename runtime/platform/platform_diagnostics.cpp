// The one writer of every line on standard error, and its two verbs: a Note
// keeps a failure (a failing service notes its object and the host error at
// once; one note, the latest), a Say writes a line now, the failure's line
// "<program>: <object>: <reason> (error N)" for the code the program met.
// Names are shown as runtime/README.md says (shown names).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos_errors.h"
#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "shown_names.h"

namespace {

constexpr int WordsMax = 160;

struct FailureNote {
    uint16_t code;         // the DOS code the failure was answered with; 0: none
    bool quiet;            // a failure a Linux user is not told of
    int hostError;         // errno, or 0 when the failure is the runtime's own
    char words[WordsMax];  // own words in place of the host's, or empty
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

void Copy(char* to, int capacity, const char* data, int length) {
    if (length > capacity - 1) length = capacity - 1;
    if (length < 0) length = 0;
    std::memcpy(to, data, static_cast<size_t>(length));
    to[length] = '\0';
}

}  // namespace

void RecordProgramName(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = std::strrchr(argv[0], '/');
        programName = slash != nullptr ? slash + 1 : argv[0];
    }
}

const char* ProgramName() { return programName; }

void NoteHostFailure(const char* object, int hostError, uint16_t code, const char* words) {
    if (noteHeld) return;
    note.code = code;
    note.quiet = false;
    note.hostError = hostError;
    Copy(note.words, WordsMax, words != nullptr ? words : "", words != nullptr ? static_cast<int>(std::strlen(words)) : 0);
    Copy(note.object, HostPathMax, object, static_cast<int>(std::strlen(object)));
}

// A reader of standard output that is gone (`| head`) is no failure to a
// Linux user: the program ends with its code, and says nothing.
void NoteHandleFailure(int fd, int hostError, uint16_t code) {
    NoteHostFailure(HandleName(fd), hostError, code);
    if (!noteHeld && fd == STDOUT_FILENO && hostError == EPIPE) note.quiet = true;
}

void NoteFailure(Text object, Text words, uint16_t code) {
    if (noteHeld) return;
    char own[WordsMax];
    Copy(own, WordsMax, words.data, words.length);
    static char name[HostPathMax];
    Copy(name, HostPathMax, object.data, object.length);
    NoteHostFailure(name, 0, code, own);
}

void HoldFailureNote() { noteHeld = true; }

namespace {

// Room for a line of two host paths and the words, every byte escaped.
constexpr int LineMax = 4 * (2 * HostPathMax + 3 * WordsMax) + 1;

// Appends text to line as standard error shows it; returns the new length.
int PutShown(char* line, int length, const char* text) {
    return length + EscapeControls(text, static_cast<int>(std::strlen(text)), line + length, LineMax - 1 - length);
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
// never starts behind a clock reading or a count on the console's line.
void WriteLine(const char* kind, const char* object, const char* words) {
    static char line[LineMax];
    int n = 0;
    if (consoleLine != LineState::Ended && ErrorSharesConsole()) line[n++] = '\n';
    consoleLine = LineState::Ended;
    n = PutShown(line, n, ProgramName());
    n = PutShown(line, n, ": ");
    n = PutShown(line, n, kind);
    if (object[0] != '\0') {
        n = PutShown(line, n, object);
        n = PutShown(line, n, ": ");
    }
    n = PutShown(line, n, words);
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

void WriteDiagnostic(const char* object, const char* words) { WriteLine("", object, words); }

void WriteWarning(const char* object, const char* words) { WriteLine("warning: ", object, words); }

void SayFailure(uint16_t code) {
    // A note of another code is not about this failure: the runtime's words.
    bool noted = note.code == code;
    if (noted && note.quiet) return;
    const char* object = noted ? note.object : "runtime";
    const char* words = noted && note.words[0] != '\0' ? note.words
                        : noted && note.hostError != 0 ? std::strerror(note.hostError)
                                                       : RuntimeWords(code);
    char reason[WordsMax + 24];
    std::snprintf(reason, sizeof reason, "%s (error %u)", words, static_cast<unsigned>(code));
    WriteDiagnostic(object, reason);
}

namespace {

// A line in the program's own words, a warning or not.
void SayOwnLine(Text object, Text words, void (*write)(const char*, const char*)) {
    static char name[HostPathMax];
    static char own[2 * WordsMax + 4 * HostPathMax + 8];  // a command suggested holds a quoted path
    Copy(name, HostPathMax, object.data, object.length);
    Copy(own, sizeof own, words.data, words.length);
    write(name, own);
}

}  // namespace

void SayLine(Text object, Text words) { SayOwnLine(object, words, WriteDiagnostic); }

void SayWarning(Text object, Text words) { SayOwnLine(object, words, WriteWarning); }

HostPath HostNameOf(int32_t handle) { return HostPathLit(HandleName(handle)); }

void SayCutPath(Text path, int limit) {
    if (path.length <= limit) return;
    static char whole[HostPathMax];
    static char words[WordsMax + HostPathMax];
    Copy(whole, HostPathMax, path.data, path.length);
    std::snprintf(words, sizeof words, "longer than %d characters, cut to %.*s", limit, limit, path.data);
    WriteWarning(whole, words);
}
