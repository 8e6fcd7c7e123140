// The break, end and fault signals: the handlers, the flags they set for a
// screen program, the wake-up pipe that ends its waits, and the taking of a
// pending signal at the safe points (platform_signals.h lists them). Its ways
// out run the end list and end through the console (platform_console.h);
// below that it calls the host leaves (the wake-up pipe) and the
// diagnostics (the console's line).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "dos_errors.h"
#include "platform.h"
#include "platform_console.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_signals.h"

namespace {

// Set by the handlers, taken at the safe points of screen programs
// (terminatePending holds the end signal's number).
volatile sig_atomic_t breakPending = 0;
volatile sig_atomic_t terminatePending = 0;
int wakeupReadFd = -1;

// The exit code after a break or an end signal; no error number.
constexpr uint8_t BreakExitCode = 255;

int wakeupWriteFd = -1;
// The divide fault being ended: its instruction.
const void* faultAddress = nullptr;

// From the handlers: a byte in the wake-up pipe (never blocks; a full pipe
// already wakes).
void WakeUp() {
    if (wakeupWriteFd < 0) return;
    int saved = errno;
    if (write(wakeupWriteFd, "!", 1) < 0) errno = saved;
    errno = saved;
}

// The signals the layer handles; with them the real-time signals.
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGFPE, SIGQUIT, SIGSEGV, SIGBUS,
                                  SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGTSTP, SIGCONT, SIGXFSZ};
// Signals from outside that end a process by default and have no meaning
// here: the program ends as for SIGTERM, but by the signal itself. SIGPWR
// and SIGSTKFLT are Linux's own.
constexpr int endSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT};
// The handled signals ignored at start, by signal number: besides the
// default, the one disposition a program can be started with (a handler does
// not outlive the start), so all that a child needs back.
bool ignoredAtStart[NSIG];

bool IsEndSignal(int sig) {
    for (int end : endSignals)
        if (end == sig) return true;
    return sig >= SIGRTMIN && sig <= SIGRTMAX;
}

bool IsHandled(int sig) {
    for (int handled : handledSignals)
        if (handled == sig) return true;
    return IsEndSignal(sig);
}

// The signal's default action, with nothing left to hold it back.
[[noreturn]] void EndBySignal(int sig) {
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(BreakExitCode);  // not reached: the default action ends the process
}

void OnBreak(int) {
    if (IsScreenProgram()) {
        breakPending = 1;
        WakeUp();
        return;
    }
    RunEndList(WayOut::InHandler);
    RestorePlatform();
    EndConsoleLine();
    _exit(BreakExitCode);
}

void OnTerminate(int sig) {
    if (IsScreenProgram()) {
        terminatePending = sig;
        WakeUp();
        return;
    }
    RunEndList(WayOut::InHandler);
    RestorePlatform();
    EndConsoleLine();
    if (IsEndSignal(sig)) EndBySignal(sig);
    _exit(BreakExitCode);
}

// A divide fault is runtime error 200 at the faulting instruction, by the
// end list's work; with none, the exit code 200 alone.
[[noreturn]] void DivideFaultAt(const void* place) {
    faultAddress = place;
    RunEndList(WayOut::DivideFault);
    HostExit(static_cast<uint8_t>(ErrorDivideFault));
}

void OnDivideFault(int, siginfo_t* info, void*) { DivideFaultAt(info->si_addr); }

// Ctrl-Z: the shell gets its terminal back while the program is stopped,
// and the program its own mode when it goes on (unless a child has it now).
void OnSuspend(int) {
    int saved = errno;
    RestorePlatform();
    signal(SIGTSTP, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // the handler blocks it
    raise(SIGTSTP);
    // Stopped here until continued (an orphaned job is not stopped at all).
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    signal(SIGTSTP, OnSuspend);
    if (!ConsoleSwapped()) EnterProgramTerminalMode();
    errno = saved;
}

// Continued (fg after bg, or after a stop): the program's mode again when
// it has the terminal in the foreground.
void OnContinue(int) {
    int saved = errno;
    if (!ConsoleSwapped()) EnterProgramTerminalMode();
    errno = saved;
}

// Other fatal signals: terminal back, then the signal's own default action.
void OnFatal(int sig) {
    RunEndList(WayOut::InHandler);
    RestorePlatform();
    EndConsoleLine();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Sets the signal's action, keeping whether it was ignored at start, in one
// host call. A signal from outside that the program was started with ignored
// (nohup, a background job) stays ignored, as Unix programs leave it: it gets
// its start disposition back before anything could deliver it, as every
// signal is blocked while the handlers are set.
void SetAction(int sig, const struct sigaction& action) {
    struct sigaction start {};
    sigaction(sig, &action, &start);
    ignoredAtStart[sig] = start.sa_handler == SIG_IGN;
    bool fromOutside = sig == SIGINT || sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT || sig == SIGTSTP ||
                       IsEndSignal(sig);
    if (fromOutside && ignoredAtStart[sig]) sigaction(sig, &start, nullptr);
}

void SetHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read must see the break
    SetAction(sig, action);
}

// A handled signal the program leaves as it found it: only whether it was
// ignored is kept.
void Keep(int sig) {
    struct sigaction start {};
    sigaction(sig, nullptr, &start);
    ignoredAtStart[sig] = start.sa_handler == SIG_IGN;
}

}  // namespace

void OpenWakeupPipe() {
    int ends[2];
    if (PipeClosedOnExec(ends, O_NONBLOCK) != 0) return;
    // Above DOS's standard handles 0 to 4, which belong to the program.
    wakeupReadFd = fcntl(ends[0], F_DUPFD_CLOEXEC, 5);
    wakeupWriteFd = fcntl(ends[1], F_DUPFD_CLOEXEC, 5);
    close(ends[0]);
    close(ends[1]);
    if (wakeupReadFd >= 0) fcntl(wakeupReadFd, F_SETFL, O_NONBLOCK);
    if (wakeupWriteFd >= 0) fcntl(wakeupWriteFd, F_SETFL, O_NONBLOCK);
}

// Each signal is set in one host call, with every signal blocked meanwhile:
// one that comes is delivered after, to its handler, or is dropped as an
// ignored one.
void SetSignalHandlers() {
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    SetHandler(SIGINT, OnBreak);
    SetHandler(SIGTERM, OnTerminate);
    SetHandler(SIGHUP, OnTerminate);
    for (int sig = 1; sig < NSIG; ++sig)
        if (IsEndSignal(sig)) SetHandler(sig, OnTerminate);
    SetHandler(SIGPIPE, SIG_IGN);  // a write to a broken pipe becomes a DOS error code
    SetHandler(SIGXFSZ, SIG_IGN);  // a write past the file size limit is a short write
    SetHandler(SIGQUIT, OnFatal);
    SetHandler(SIGSEGV, OnFatal);
    SetHandler(SIGBUS, OnFatal);
    SetHandler(SIGILL, OnFatal);
    SetHandler(SIGABRT, OnFatal);
    SetHandler(SIGTRAP, OnFatal);
    SetHandler(SIGSYS, OnFatal);
    if (IsScreenProgram()) {
        SetHandler(SIGTSTP, OnSuspend);
        SetHandler(SIGCONT, OnContinue);
    } else {
        Keep(SIGTSTP);
        Keep(SIGCONT);
    }
    struct sigaction fault {};
    fault.sa_sigaction = OnDivideFault;
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_SIGINFO | SA_NODEFER;
    SetAction(SIGFPE, fault);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void RestoreStartSignals() {
    for (int sig = 1; sig < NSIG; ++sig)
        if (IsHandled(sig)) signal(sig, ignoredAtStart[sig] ? SIG_IGN : SIG_DFL);
}

int PendingEndSignal() { return terminatePending; }

const void* DivideFaultAddress() { return faultAddress; }

int WakeupHandle() { return wakeupReadFd; }

void DrainWakeups() {
    char bytes[64];
    while (wakeupReadFd >= 0 && read(wakeupReadFd, bytes, sizeof bytes) > 0) {
    }
}

void WaitForWakeup(int ms) {
    pollfd wake{wakeupReadFd, POLLIN, 0};
    poll(&wake, wakeupReadFd >= 0 ? 1 : 0, ms);
    DrainWakeups();
}

void TakePendingSignals() {
    if (!IsScreenProgram()) return;
    if (breakPending) {
        breakPending = 0;
        DropTypedKeys();
        WriteScreenText("^C\r\n", 4);
        RunEndList(WayOut::Break);
        HostExit(BreakExitCode);
    }
    if (terminatePending) {
        int sig = terminatePending;
        RunEndList(WayOut::EndSignal);
        if (!IsEndSignal(sig)) HostExit(BreakExitCode);
        FlushScreen();
        RestorePlatform();
        EndConsoleLine();
        EndBySignal(sig);
    }
}

#ifdef KV_DIVIDE_CHECK
// Where the CPU does not trap a division by zero, each checked division calls
// here with the compiler's description of it (unused): the divide fault, at
// the division's place.
extern "C" [[noreturn]] void __ubsan_handle_divrem_overflow_abort(void*, void*, void*) {
    DivideFaultAt(__builtin_return_address(0));
}
extern "C" [[noreturn]] void __ubsan_handle_divrem_overflow(void*, void*, void*) {
    DivideFaultAt(__builtin_return_address(0));
}
#endif
