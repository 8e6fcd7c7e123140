// Running a child program and the swap of console and break handling
// around it; a child run for what it writes on a pipe.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "dos_errors.h"
#include "numbers.h"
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
    int length = AppendBytes(storage, 0, ChildTailMax, tail);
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

// In the child: the host error (errno) of a start that failed, to the parent.
[[noreturn]] void ReportStartFailure(int report) {
    int failure = errno;
    if (write(report, &failure, sizeof failure) < 0) _exit(ExecFailedExit);
    _exit(ExecFailedExit);
}

[[noreturn]] void StartInChild(const char* path, char** argv, int report) {
    RestoreStartSignals();
    execv(path, argv);
    ReportStartFailure(report);
}

// In the parent: whether the child reported a failed start, and its host
// error; the report pipe's read end is closed. A started child's pipe
// closes at its exec and reports nothing.
bool StartFailed(int report, int& failure) {
    failure = 0;
    ssize_t got;
    while ((got = read(report, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report);
    return got == static_cast<ssize_t>(sizeof failure);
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

bool HasDirectoryPart(Text path) { return LastComponent(path).length != path.length; }

// A name without a directory part (as it was given) that is not in the
// working directory: the first program of that name on PATH, as a shell
// finds a command.
void SearchPathFor(Text given, char* hostPath) {
    static char found[HostPathMax];
    struct stat info;
    if (!HasDirectoryPart(given) && stat(hostPath, &info) != 0 && FindOnPath(hostPath, found)) {
        std::strcpy(hostPath, found);
    }
}

// The host path of the program a start names: 0 or the DOS code, noted. A
// DOS path becomes a host path here, cut to its DOS length first.
uint16_t ResolveChild(const ChildProgram& program, char* hostPath) {
    bool dosPath = program.host.data == nullptr;
    Text given = dosPath ? CutDosPath(program.name) : program.host.View();
    uint16_t code = dosPath ? TranslateName(given, true, hostPath) : ResolveHostPath(program.host, true, hostPath);
    if (code == 0) SearchPathFor(given, hostPath);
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
    NoteHostFailure(Lit(hostPath[0] != '\0' ? hostPath : "\"\""), failure, code);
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

void FindChild(const ChildProgram& program) {
    static char hostPath[HostPathMax];
    DosError = ResolveChild(program, hostPath);
    if (DosError == 0) DosError = CheckProgramFile(hostPath);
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
        NoteHostFailure(Lit(childPath), errno, DosError);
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
        NoteHostFailure(Lit(childPath), forkFailure, DosError);
        return;
    }
    int failure = 0;
    DosError = StartFailed(report[0], failure) ? ExecFailureCode(failure) : 0;
    if (DosError != 0) NoteHostFailure(Lit(childPath), failure, DosError);
    WaitForChild(child);
    MarkConsoleLineAfterChild(keyTypedForChild != 0);
}

}  // namespace

void RunChild(const ChildProgram& program, Text commandTail) {
    FlushScreen();
    childStatus = 0;
    DosError = ResolveChild(program, childPath);
    if (DosError == 0) StartResolved(commandTail);
}

void SayChildEnd() {
    char digits[11];
    if (WIFEXITED(childStatus) && WEXITSTATUS(childStatus) != 0) {
        Text code{digits, DecimalDigits(WEXITSTATUS(childStatus), digits)};
        SayWarning(Lit(childPath), {Lit("the command ended with exit code "), code});
    } else if (WIFSIGNALED(childStatus)) {
        int sig = WTERMSIG(childStatus);
        const char* name = strsignal(sig);
        Text number{digits, DecimalDigits(sig, digits)};
        SayWarning(Lit(childPath), {Lit("the command was killed by signal "), number, Lit(" ("), Lit(name ? name : "unknown"), Lit(")")});
    }
}

// ---- a child's output ----
// A program run for what it writes on a pipe: arguments passed as they are,
// nothing through a shell. Its time limit is a deadline from its start,
// which every read waits against; a read that is interrupted by a signal
// takes the program's pending break or end signal.
namespace {

struct OutputChild {
    pid_t pid;
    int pipe;                 // the read end; -1 when no child runs
    long long deadlineMs;     // on the monotonic clock
    bool timedOut;
};
OutputChild outputChild{0, -1, 0, false};

long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The program's host path: as given with a directory part, else the first
// on PATH. 0, or the code with the failure noted.
uint16_t ResolveOutputProgram(HostPath program, char* hostPath) {
    int length = AppendBytes(hostPath, 0, HostPathMax - 1, program.View());
    hostPath[length] = '\0';
    if (HasDirectoryPart(program.View())) return CheckProgramFile(hostPath);
    static char found[HostPathMax];
    if (!FindOnPath(hostPath, found)) {
        NoteHostFailure(Lit(hostPath), ENOENT, ErrorFileNotFound, Lit("not found on PATH"));
        return ErrorFileNotFound;
    }
    std::strcpy(hostPath, found);
    return 0;
}

// In the child: the pipe as standard output, /dev/null as standard input
// and error, the signals as at start, then the program.
[[noreturn]] void StartOutputChild(const char* path, char** argv, int output, int report) {
    int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(nothing, STDERR_FILENO) < 0) {
        ReportStartFailure(report);
    }
    StartInChild(path, argv, report);
}

}  // namespace

uint16_t StartChildOutput(HostPath program, const Text* arguments, int count, int limitMs) {
    static char hostPath[HostPathMax];
    // Off the stack: each argument whole, with its NUL.
    static char storage[ChildArgumentsMax][HostPathMax];
    static char* argv[ChildArgumentsMax + 2];
    if (outputChild.pipe >= 0) EndChildOutput();
    if (uint16_t code = ResolveOutputProgram(program, hostPath); code != 0) return code;
    if (count > ChildArgumentsMax) count = ChildArgumentsMax;
    argv[0] = hostPath;
    for (int i = 0; i < count; ++i) {
        int length = AppendBytes(storage[i], 0, HostPathMax - 1, arguments[i]);
        storage[i][length] = '\0';
        argv[i + 1] = storage[i];
    }
    argv[count + 1] = nullptr;
    int output[2], report[2];
    if (PipeClosedOnExec(output, 0) != 0) {
        NoteHostFailure(Lit(hostPath), errno, ErrorTooManyOpenFiles);
        return ErrorTooManyOpenFiles;
    }
    if (PipeClosedOnExec(report, 0) != 0) {
        int failure = errno;
        close(output[0]);
        close(output[1]);
        NoteHostFailure(Lit(hostPath), failure, ErrorTooManyOpenFiles);
        return ErrorTooManyOpenFiles;
    }
    pid_t child = fork();
    if (child == 0) StartOutputChild(hostPath, argv, output[1], report[1]);
    int forkFailure = errno;
    close(output[1]);
    close(report[1]);
    if (child < 0) {
        close(output[0]);
        close(report[0]);
        NoteHostFailure(Lit(hostPath), forkFailure, ErrorNotEnoughMemory);
        return ErrorNotEnoughMemory;
    }
    int failure = 0;
    bool failed = StartFailed(report[0], failure);
    outputChild = OutputChild{child, output[0], MonotonicMs() + limitMs, false};
    if (failed) {
        uint16_t code = ExecFailureCode(failure);
        NoteHostFailure(Lit(hostPath), failure, code);
        EndChildOutput();
        return code;
    }
    return 0;
}

uint16_t ReadChildOutput(void* buffer, uint16_t count, uint16_t& delivered) {
    delivered = 0;
    if (outputChild.pipe < 0 || outputChild.timedOut || count == 0) return 0;
    while (true) {
        long long left = outputChild.deadlineMs - MonotonicMs();
        if (left <= 0) {
            outputChild.timedOut = true;
            return 0;
        }
        pollfd wait{outputChild.pipe, POLLIN, 0};
        int ready = poll(&wait, 1, left > 1000000 ? 1000000 : static_cast<int>(left));
        if (ready == 0) continue;  // the deadline decides
        ssize_t n = ready > 0 ? read(outputChild.pipe, buffer, count) : -1;
        if (n >= 0) {
            delivered = static_cast<uint16_t>(n);
            return 0;
        }
        if (errno == EINTR) {
            TakePendingSignals();
            continue;
        }
        uint16_t code = DosCodeFromErrno(errno);
        NoteHostFailure(Lit("the child's output"), errno, code);
        return code;
    }
}

// The pipe closed first: a child still writing ends on its next write
// (SIGPIPE), one that is done ends by itself; only one still running at
// its deadline is killed.
ChildEnding EndChildOutput() {
    ChildEnding ending{false, 0, 0, outputChild.timedOut};
    if (outputChild.pipe < 0) return ending;
    close(outputChild.pipe);
    outputChild.pipe = -1;
    int status = 0;
    while (true) {
        pid_t done = waitpid(outputChild.pid, &status, WNOHANG);
        if (done == outputChild.pid || (done < 0 && errno != EINTR)) break;
        if (MonotonicMs() >= outputChild.deadlineMs) {
            ending.timedOut = true;
            kill(outputChild.pid, SIGKILL);
            while (waitpid(outputChild.pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        poll(nullptr, 0, 2);  // a child that is ending takes a moment
    }
    ending.exited = WIFEXITED(status);
    ending.exitCode = ending.exited ? WEXITSTATUS(status) : 0;
    ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ending;
}
