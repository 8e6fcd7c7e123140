// Running a child program and the swap of console and break handling
// around it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "dos_errors.h"
#include "platform.h"
#include "platform_console.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_names.h"
#include "platform_signals.h"

namespace {

struct sigaction programBreak, programQuit;

// A break or quit key typed while the child runs is the child's; the
// program only notes it: the terminal echoed it on the line.
volatile sig_atomic_t keyTypedForChild = 0;

void NoteKey(int) { keyTypedForChild = 1; }

// The last child RunChild started: its host path and how it ended (a wait
// status), for SayChildEnd.
char childPath[HostPathMax];
int childStatus = 0;

// The signal does nothing to the program but note that it came.
void OnlyNote(int sig, struct sigaction* saved) {
    struct sigaction note {};
    note.sa_handler = NoteKey;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;
    sigaction(sig, &note, saved);
}

uint16_t ExecFailureCode(int failure) {
    switch (failure) {
        case ENOENT: return ErrorFileNotFound;
        case EACCES: case EPERM: case ETXTBSY: case EISDIR: return ErrorAccessDenied;
        case ENOEXEC: return ErrorBadFormat;
        case E2BIG: case ENOMEM: case EAGAIN: return ErrorNotEnoughMemory;
        default: return DosCodeFromErrno(failure);
    }
}

// The path, at most one argument per two characters of the tail, the null.
constexpr int ChildArgumentSlots = 1 + (ChildTailMax + 1) / 2 + 1;

// The tail (cut to 126) split at blanks into argv[1..]; argv[0] is the path.
// Codes 0-32 all separate, as in the program's own argument split.
void SplitTail(Text tail, char* storage, char** argv, char* path) {
    int length = tail.length < 0 ? 0 : tail.length > ChildTailMax ? ChildTailMax : tail.length;
    if (length > 0) std::memcpy(storage, tail.data, static_cast<size_t>(length));
    storage[length] = '\0';
    int count = 0;
    argv[count++] = path;
    for (int i = 0; i < length; ++i) {
        if (static_cast<uint8_t>(storage[i]) <= 32) {
            storage[i] = '\0';
        } else if (i == 0 || storage[i - 1] == '\0') {
            argv[count++] = storage + i;
        }
    }
    argv[count] = nullptr;
}

// The child's exit code when the program could not be started; the parent
// reads the reason from the report pipe instead.
constexpr int ExecFailedExit = 127;

[[noreturn]] void StartInChild(const char* path, char** argv, int report) {
    RestoreStartSignals();
    execv(path, argv);
    int failure = errno;
    if (write(report, &failure, sizeof failure) < 0) _exit(ExecFailedExit);
    _exit(ExecFailedExit);
}

// Waits for the child's end and keeps how it ended. An end signal for the
// program does not wait for it: the child gets the same signal and the
// program ends at once.
void WaitForChild(pid_t child) {
    int status;
    while (true) {
        int end = PendingEndSignal();
        if (end != 0) {
            kill(child, end);
            TakePendingSignals();
        }
        if (waitpid(child, &status, 0) >= 0) {
            childStatus = status;
            return;
        }
        if (errno != EINTR) return;
    }
}

bool HasDirectoryPart(Text path) {
    for (int i = 0; i < path.length; ++i)
        if (path.data[i] == '/' || path.data[i] == '\\' || path.data[i] == ':') return true;
    return false;
}

// A name without a directory part that is not in the working directory:
// the first program of that name on PATH, as a shell finds a command.
void SearchPathFor(Text path, char* hostPath) {
    static char found[HostPathMax];
    struct stat info;
    if (!HasDirectoryPart(path) && stat(hostPath, &info) != 0 && FindOnPath(hostPath, found)) {
        std::strcpy(hostPath, found);
    }
}

// The host path of the program RunChild starts: 0 or the DOS code, noted.
uint16_t ResolveChild(Text path, char* hostPath) {
    Text cut{path.data, path.length > DosPathMax ? DosPathMax : path.length};
    SayCutPath(path, DosPathMax);
    uint16_t code = TranslateName(cut, true, hostPath);
    if (code == 0) SearchPathFor(cut, hostPath);
    return code;
}

// The same for a host path: taken whole, only its letter case looked up.
uint16_t ResolveHostChild(Text path, char* hostPath) {
    uint16_t code = ResolveHostPath(path, hostPath);
    if (code == 0) SearchPathFor(path, hostPath);
    return code;
}

// The reason execv would give, as far as it shows without starting it.
uint16_t CheckProgramFile(const char* hostPath) {
    struct stat info;
    int failure = 0;
    if (stat(hostPath, &info) != 0) {
        failure = errno;
    } else if (!S_ISREG(info.st_mode) || access(hostPath, X_OK) != 0) {
        failure = EACCES;
    }
    if (failure == 0) return 0;
    uint16_t code = ExecFailureCode(failure);
    NoteHostFailure(hostPath[0] != '\0' ? hostPath : "\"\"", failure, code);
    return code;
}

}  // namespace

void SwapVectors() {
    if (!ConsoleSwapped()) {
        RestoreStartTerminal();
        keyTypedForChild = 0;
        OnlyNote(SIGINT, &programBreak);
        OnlyNote(SIGQUIT, &programQuit);
        MarkConsoleSwapped(true);
    } else {
        sigaction(SIGINT, &programBreak, nullptr);
        sigaction(SIGQUIT, &programQuit, nullptr);
        EnterProgramTerminalMode();
        MarkConsoleSwapped(false);
    }
}

void FindChild(Text path) {
    static char hostPath[HostPathMax];
    DosError = ResolveChild(path, hostPath);
    if (DosError == 0) DosError = CheckProgramFile(hostPath);
}

void FindHostChild(Text hostPath) {
    static char resolved[HostPathMax];
    DosError = ResolveHostChild(hostPath, resolved);
    if (DosError == 0) DosError = CheckProgramFile(resolved);
}

namespace {

// Starts the program at childPath, its host path, and waits for it.
void StartResolved(Text commandTail) {
    // Off the stack.
    static char tail[ChildTailMax + 1];       // the cut tail and its NUL
    static char* argv[ChildArgumentSlots];
    SplitTail(commandTail, tail, argv, childPath);
    int report[2];
    if (PipeClosedOnExec(report, 0) != 0) {
        DosError = ErrorTooManyOpenFiles;
        NoteHostFailure(childPath, errno, DosError);
        return;
    }
    EndConsoleLine();  // the child's output starts a line
    pid_t child = fork();
    if (child == 0) StartInChild(childPath, argv, report[1]);
    int forkFailure = errno;
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        DosError = ErrorNotEnoughMemory;
        NoteHostFailure(childPath, forkFailure, DosError);
        return;
    }
    int failure = 0;
    ssize_t got;
    while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    DosError = got == static_cast<ssize_t>(sizeof failure) ? ExecFailureCode(failure) : 0;
    if (DosError != 0) NoteHostFailure(childPath, failure, DosError);
    WaitForChild(child);
    MarkConsoleLineAfterChild(keyTypedForChild != 0);
}

}  // namespace

void RunChild(Text path, Text commandTail) {
    FlushScreen();
    childStatus = 0;
    DosError = ResolveChild(path, childPath);
    if (DosError == 0) StartResolved(commandTail);
}

void RunHostChild(Text hostPath, Text commandTail) {
    FlushScreen();
    childStatus = 0;
    DosError = ResolveHostChild(hostPath, childPath);
    if (DosError == 0) StartResolved(commandTail);
}

void SayChildEnd() {
    char words[96];
    if (WIFEXITED(childStatus) && WEXITSTATUS(childStatus) != 0) {
        std::snprintf(words, sizeof words, "the command ended with exit code %d", WEXITSTATUS(childStatus));
    } else if (WIFSIGNALED(childStatus)) {
        int sig = WTERMSIG(childStatus);
        const char* name = strsignal(sig);
        std::snprintf(words, sizeof words, "the command was killed by signal %d (%s)", sig, name ? name : "unknown");
    } else {
        return;
    }
    WriteWarning(childPath, words);
}
