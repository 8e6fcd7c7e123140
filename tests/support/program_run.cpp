#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "faketime.h"
#include "process_start.h"

namespace {

using Clock = std::chrono::steady_clock;

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Appends what is there to read; false once the writing side is gone.
bool ReadAvailable(int fd, std::string& into) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN;
    }
}

// Writes what the pipe takes; closes it once everything is in or the
// program has closed its end.
void Feed(int& fd, const std::string& bytes, size_t& fed) {
    while (fd >= 0 && fed < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + fed, bytes.size() - fed);
        if (n > 0) fed += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else if (n < 0 && errno == EAGAIN) return;
        else break;
    }
    if (fd >= 0) close(fd);
    fd = -1;
}

// The pseudo-terminal a run starts in: its output bytes arrive as written.
void OpenTerminal(const Launch& launch, int& master, int& terminal, termios& atStart) {
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    termios mode{};
    tcgetattr(terminal, &mode);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (!launch.caretEcho) mode.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    tcsetattr(terminal, TCSANOW, &mode);
    tcgetattr(terminal, &atStart);
}

// Whether the process waits in the system (state S in /proc: a read, a
// child, a delay) rather than running.
bool Asleep(pid_t pid) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    char stat[512];
    size_t n = std::fread(stat, 1, sizeof stat - 1, file);
    std::fclose(file);
    stat[n] = 0;
    const char* nameEnd = std::strrchr(stat, ')');
    return nameEnd != nullptr && nameEnd[1] == ' ' && nameEnd[2] == 'S';
}

// The I/O pump: the program's output (a terminal's or standard output's,
// and standard error's) read as it comes, its standard input fed.
struct Pump {
    int reads[2];
    std::string* into[2];
    bool open[2];
    int feed;      // the write end of standard input's pipe; -1: none or done
    size_t fed;
};

Pump StartPump(int outputFd, int errorFd, int feed, Ending& ending) {
    Pump pump{{outputFd, errorFd}, {&ending.out, &ending.err}, {outputFd >= 0, errorFd >= 0}, feed, 0};
    for (int fd : {outputFd, errorFd, feed})
        if (fd >= 0) SetNonBlocking(fd);
    return pump;
}

// Waits up to waitMs for the program's side, then reads and feeds what it can.
void PumpOnce(Pump& pump, const std::string& input, int waitMs) {
    pollfd fds[3];
    nfds_t n = 0;
    for (int i = 0; i < 2; ++i)
        if (pump.open[i]) fds[n++] = {pump.reads[i], POLLIN, 0};
    if (pump.feed >= 0) fds[n++] = {pump.feed, POLLOUT, 0};
    poll(fds, n, waitMs);
    for (int i = 0; i < 2; ++i)
        if (pump.open[i]) pump.open[i] = ReadAvailable(pump.reads[i], *pump.into[i]);
    if (pump.feed >= 0) Feed(pump.feed, input, pump.fed);
}

// The step matcher: the next step acts once its text has appeared often
// enough in the output (after the previous step's) and, when it asks for
// it, the program waits in the system.
struct StepMatcher {
    size_t searchFrom = 0;
    int found = 0;       // how often the step's text has appeared
    int asleepSeen = 0;  // polls in a row that found the program asleep
};

void TakeStepWhenDue(StepMatcher& m, const Launch& launch, Ending& ending, pid_t pid, int master, int terminal) {
    if (ending.steps.size() >= launch.steps.size()) return;
    const RunStep& step = launch.steps[ending.steps.size()];
    for (size_t at; m.found < step.times && (at = ending.out.find(step.when, m.searchFrom)) != std::string::npos;) {
        ++m.found;
        m.searchFrom = at + step.when.size();
    }
    const bool seen = m.found >= step.times;
    // Asleep at two polls in a row: waiting, not passing through a short
    // wait of the system.
    m.asleepSeen = seen && step.asleep && Asleep(pid) ? m.asleepSeen + 1 : 0;
    if (!seen || (step.asleep && m.asleepSeen < 2)) return;
    StepTaken taken{ending.out.size(), {}};
    if (launch.terminal) tcgetattr(terminal, &taken.settings);
    ending.steps.push_back(taken);
    if (!step.send.empty() && master >= 0) {
        if (write(master, step.send.data(), step.send.size()) < 0) { /* the program is gone */ }
    }
    if (step.signal != 0) kill(pid, step.signal);
    if (step.act) step.act();
    m.found = 0;
    m.asleepSeen = 0;
}

}  // namespace

Ending RunLaunch(const Launch& launch) {
    signal(SIGPIPE, SIG_IGN);  // a program that ends before taking all its input must not end the test
    Ending ending;
    int master = -1, terminal = -1, in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (launch.terminal) {
        OpenTerminal(launch, master, terminal, ending.atStart);
    } else if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_t pid = StartProcess(ProcessSetup{.launch = launch,
                                          .terminal = terminal,
                                          .input = in[0],
                                          .output = out[1],
                                          .error = err[1],
                                          .closeInChild = {master}});
    // The parent keeps the terminal's own side open to read its settings, so
    // the end is the program's exit, not the terminal closing.
    for (int fd : {in[0], out[1], err[1]})
        if (fd >= 0) close(fd);
    Pump pump = StartPump(launch.terminal ? master : out[0], err[0], in[1], ending);
    StepMatcher matcher;
    const auto deadline = Clock::now() + std::chrono::milliseconds(launch.timeoutMs);
    bool ended = false;
    int status = 0;
    for (;;) {
        const bool endedBefore = ended;
        const size_t before = ending.out.size() + ending.err.size();
        PumpOnce(pump, launch.input, endedBefore ? 20 : 10);
        if (!ended) ended = waitpid(pid, &status, WNOHANG) == pid;
        if (ended) {
            // Pipes are read to their end; a terminal until it has been quiet
            // for a while after the end, as the last bytes may still be on the way.
            bool quiet = endedBefore && ending.out.size() + ending.err.size() == before;
            if (launch.terminal ? quiet : !pump.open[0] && !pump.open[1]) break;
        } else {
            TakeStepWhenDue(matcher, launch, ending, pid, master, terminal);
        }
        if (Clock::now() > deadline) {
            if (!ended) {
                ending.timedOut = true;
                if (launch.terminal) kill(-pid, SIGKILL);
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            for (int i = 0; i < 2; ++i)
                if (pump.open[i]) ReadAvailable(pump.reads[i], *pump.into[i]);
            break;
        }
    }
    RemoveFaketimeLeftovers(pid);
    ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (launch.terminal) {
        tcgetattr(terminal, &ending.atEnd);
        ending.terminalKept = SameTerminalSettings(ending.atStart, ending.atEnd);
        close(terminal);
    }
    for (int fd : {master, pump.feed, out[0], err[0]})
        if (fd >= 0) close(fd);
    return ending;
}

Ending RunProgram(const std::string& program, const std::vector<std::string>& args, Launch launch) {
    launch.program = program;
    launch.args = args;
    return RunLaunch(launch);
}

bool SameTerminalSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string AsanOptionsForPreload() {
    const std::string extra = "verify_asan_link_order=0";
    const char* now = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + (now == nullptr || *now == 0 ? extra : std::string(now) + ":" + extra);
}

bool HasSanitizerReport(const std::string& text) {
    return text.find("AddressSanitizer") != std::string::npos || text.find("LeakSanitizer") != std::string::npos ||
           text.find("runtime error:") != std::string::npos || text.find("UndefinedBehaviorSanitizer") != std::string::npos;
}

bool RunsAsUser(const std::string& program, unsigned uid, unsigned gid) {
    Ending r = RunProgram("/usr/bin/setpriv", {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                                               "--clear-groups", program, "--version"});
    return r.exitCode == 0;
}
