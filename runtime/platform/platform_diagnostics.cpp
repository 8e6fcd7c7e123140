// The line on standard error that names a failure in Linux terms:
// "<program>: <object>: <reason> (error N)". A failing service notes its
// object and the host error at once; the line is written when the program
// reports the failure, for the code the program met. One note, the latest.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "dos_errors.h"
#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_handles.h"
#include "platform_host_path.h"
#include "platform_invocation.h"

namespace {

constexpr int WordsMax = 160;

struct FailureNote {
    uint16_t code;         // the DOS code the failure was answered with; 0: none
    int hostError;         // errno, or 0 when the failure is the runtime's own
    char words[WordsMax];  // own words in place of the host's, or empty
    char object[HostPathMax];
};
FailureNote note;
bool noteHeld = false;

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

void NoteHostFailure(const char* object, int hostError, uint16_t code, const char* words) {
    if (noteHeld) return;
    note.code = code;
    note.hostError = hostError;
    Copy(note.words, WordsMax, words != nullptr ? words : "", words != nullptr ? static_cast<int>(std::strlen(words)) : 0);
    Copy(note.object, HostPathMax, object, static_cast<int>(std::strlen(object)));
}

void NoteHandleFailure(int fd, int hostError, uint16_t code) { NoteHostFailure(HandleName(fd), hostError, code); }

void NoteFailure(Text object, Text words, uint16_t code) {
    if (noteHeld) return;
    char own[WordsMax];
    Copy(own, WordsMax, words.data, words.length);
    static char name[HostPathMax];
    Copy(name, HostPathMax, object.data, object.length);
    NoteHostFailure(name, 0, code, own);
}

void HoldFailureNote() { noteHeld = true; }

void WriteDiagnostic(const char* object, const char* words) {
    static char line[2 * HostPathMax + 3 * WordsMax];
    int n = object[0] != '\0' ? std::snprintf(line, sizeof line, "%s: %s: %s\n", ProgramName(), object, words)
                              : std::snprintf(line, sizeof line, "%s: %s\n", ProgramName(), words);
    if (n < 0) return;
    if (n >= static_cast<int>(sizeof line)) {
        n = static_cast<int>(sizeof line) - 1;
        line[n - 1] = '\n';
    }
    long written = 0;
    WriteAllBytes(STDERR_FILENO, line, n, written);
}

void ReportFailure(uint16_t code) {
    // A note of another code is not about this failure: the runtime's words.
    bool noted = note.code == code;
    const char* object = noted ? note.object : "runtime";
    const char* words = noted && note.words[0] != '\0' ? note.words
                        : noted && note.hostError != 0 ? std::strerror(note.hostError)
                                                       : RuntimeWords(code);
    char reason[WordsMax + 24];
    std::snprintf(reason, sizeof reason, "%s (error %u)", words, static_cast<unsigned>(code));
    WriteDiagnostic(object, reason);
}

void ReportNote(Text object, Text words, Text after) {
    static char name[HostPathMax];
    static char own[2 * WordsMax + HostPathMax];
    Copy(name, HostPathMax, object.data, object.length);
    int n = words.length < 2 * WordsMax ? words.length : 2 * WordsMax;
    Copy(own, sizeof own, words.data, n);
    Copy(own + n, static_cast<int>(sizeof own) - n, after.data, after.length);
    WriteDiagnostic(name, own);
}

Text HostNameOf(int32_t handle) {
    const char* name = HandleName(handle);
    return Text{name, static_cast<int>(std::strlen(name))};
}
