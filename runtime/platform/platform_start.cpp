// The start room, the Linux side of the platform: the arguments and the
// environment, the setup places, the shipped interpreter, --help and
// --version, and the start itself. Calls that only Linux has live here
// (/proc/self/exe), each named as such, so a port to another POSIX host is
// this room's work. Nothing else in the platform calls it.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "numbers.h"
#include "platform.h"
#include "platform_console.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_signals.h"

// ---- arguments ----
// What the program was started with: argument 0 as the program's absolute
// path (as started, links not resolved, ".EXE" added without an extension)
// and the DOS command tail split at codes 0-32.

namespace {

constexpr int TailMax = CommandTailMax;
char commandTail[TailMax + 1];
int tailLength = 0;
char programPath[HostPathMax];

// Appends text to programPath, cut at its capacity.
void AppendPath(int& length, Text text) {
    length = AppendBytes(programPath, length, HostPathMax - 1, text);
    programPath[length] = '\0';
}

// A relative name: taken from the working directory at start, with its
// "./" components dropped.
void FromWorkingDirectory(const char* name) {
    int length = 0;
    programPath[0] = '\0';
    if (getcwd(programPath, HostPathMax) != nullptr) length = static_cast<int>(std::strlen(programPath));
    while (name[0] == '.' && name[1] == '/') {
        name += 2;
        while (*name == '/') ++name;
    }
    if (length == 0 || programPath[length - 1] != '/') AppendPath(length, Lit("/"));
    AppendPath(length, Lit(name));
}

void AddExtensionWhenMissing() {
    const char* last = std::strrchr(programPath, '/');
    last = last ? last + 1 : programPath;
    if (std::strchr(last + (last[0] == '.' ? 1 : 0), '.') != nullptr) return;
    int length = static_cast<int>(std::strlen(programPath));
    AppendPath(length, Lit(".EXE"));
}

void RecordProgramPath(const char* name) {
    programPath[0] = '\0';
    if (name == nullptr || name[0] == '\0') return;
    // A name alone is the program PATH gives, as the shell started it.
    static char found[HostPathMax];
    if (std::strchr(name, '/') == nullptr && FindOnPath(name, found)) name = found;
    if (name[0] == '/') {
        int length = 0;
        AppendPath(length, Lit(name));
    } else {
        FromWorkingDirectory(name);
    }
    AddExtensionWhenMissing();
}

// The length of the host arguments joined by single blanks.
long JoinedLength(int argc, char** argv) {
    long length = 0;
    for (int i = 1; i < argc; ++i) length += static_cast<long>(std::strlen(argv[i])) + (i > 1 ? 1 : 0);
    return length;
}

void RecordTail(int argc, char** argv) {
    tailLength = 0;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tailLength = AppendBytes(commandTail, tailLength, TailMax, Lit(" "));
        tailLength = AppendBytes(commandTail, tailLength, TailMax, Lit(argv[i]));
    }
    commandTail[tailLength] = '\0';
}

bool Separates(char c) { return static_cast<uint8_t>(c) <= 32; }

}  // namespace

// Records the name, argument 0's path and the command tail; false, with the
// name alone recorded, for a tail longer than CommandTailMax (never cut).
bool RecordArguments(int argc, char** argv) {
    RecordProgramName(argc, argv);
    if (JoinedLength(argc, argv) > TailMax) return false;
    RecordProgramPath(argc > 0 ? argv[0] : nullptr);
    RecordTail(argc, argv);
    return true;
}

int ArgCount() {
    int count = 0;
    for (int i = 0; i < tailLength; ++i)
        if (!Separates(commandTail[i]) && (i == 0 || Separates(commandTail[i - 1]))) ++count;
    return count;
}

WorkString Arg(int n) {
    WorkString result;
    result.Clear();
    if (n == 0) {
        Assign(result, Lit(programPath));
        return result;
    }
    int index = 0;
    for (int i = 0; i < tailLength; ++i) {
        if (Separates(commandTail[i])) continue;
        int start = i;
        while (i < tailLength && !Separates(commandTail[i])) ++i;
        if (++index == n) {
            Assign(result, Text{commandTail + start, i - start});
            return result;
        }
    }
    return result;
}

HostPath ProgramHostPath() { return HostPathLit(programPath); }

namespace {

// The program shipped beside the running program file (its directory, symbolic
// links resolved: /proc/self/exe, a Linux-only name), else the first of that
// name on PATH.
bool FindShippedProgram(const char* name, char* out) {
    // The running program file itself, wherever a link to it was started from.
    ssize_t length = readlink("/proc/self/exe", out, HostPathMax - 1);
    if (length > 0) {
        out[length] = '\0';
        char* slash = std::strrchr(out, '/');
        if (slash != nullptr) {
            bool cut = false;
            int n = AppendBytes(out, static_cast<int>(slash + 1 - out), HostPathMax - 1, Lit(name), cut);
            out[n] = '\0';
            if (!cut && IsProgramFile(out)) return true;
        }
    }
    return FindOnPath(name, out);
}

}  // namespace

// The kind of a COMSPEC is decided here, by the value itself: one that
// names a host file is an absolute host path.
ChildProgram CommandInterpreter(Text shippedName) {
    static char path[HostPathMax];
    const char* comspec = std::getenv("COMSPEC");
    if (comspec != nullptr && comspec[0] == '/') return ChildProgram{Lit(comspec), HostPathLit(comspec)};
    if (comspec != nullptr && comspec[0] != '\0') return DosProgram(Lit(comspec));
    static char name[HostPathMax];
    int length = AppendBytes(name, 0, HostPathMax - 1, shippedName);
    name[length] = '\0';
    if (!FindShippedProgram(name, path)) return DosProgram(Lit(""));  // none: the start fails as for an unset COMSPEC
    return ChildProgram{Lit(path), HostPathLit(path)};
}

// ---- setup places ----
// Where a Linux install keeps a program's setup file: the user's own place
// ($XDG_CONFIG_HOME, by default ~/.config) before the system's (/etc), each
// in the directory the build names for the package (KV_SETUP_DIRECTORY).
// The places are host paths, held whole.
namespace {

char placeText[SetupPlacesMax][HostPathMax];

// Appends "<directory><below>/<package>/<name>" to places when it is a whole
// host path; returns the new count.
int AddPlace(HostPath* places, int count, const char* directory, const char* below, Text fileName) {
    char* path = placeText[count];
    constexpr int room = HostPathMax - 1;
    bool cut = false;
    int n = AppendBytes(path, 0, room, Lit(directory), cut);
    n = AppendBytes(path, n, room, Lit(below), cut);
    n = AppendBytes(path, n, room, Lit("/" KV_SETUP_DIRECTORY "/"), cut);
    n = AppendBytes(path, n, room, fileName, cut);
    if (cut) return count;
    path[n] = '\0';
    places[count] = HostPath{path, n};
    return count + 1;
}

}  // namespace

int SetupPlaces(Text fileName, HostPath (&places)[SetupPlacesMax]) {
    int count = 0;
    // A relative XDG_CONFIG_HOME is no place: the default then holds.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config != nullptr && config[0] == '/') {
        count = AddPlace(places, count, config, "", fileName);
    } else if (home != nullptr && home[0] != '\0') {
        count = AddPlace(places, count, home, "/.config", fileName);
    }
    return AddPlace(places, count, "/etc", "", fileName);
}

bool InUnsearchableDirectory(HostPath hostPath) {
    static char path[HostPathMax];
    bool cut = false;
    int n = AppendBytes(path, 0, HostPathMax - 1, hostPath.View(), cut);
    if (n == 0 || cut) return false;
    path[n] = '\0';
    struct stat info;
    return stat(path, &info) != 0 && errno == EACCES;
}

// ---- --help and --version ----
// The two questions every Linux program answers, asked as the only
// argument: "--help" or "-h" (the synopsis) and "--version". The answer is
// Linux text on standard output, before the program shows or opens anything.
// KV_PRODUCT_NAME and KV_VERSION, which the answer names, are given by the
// build (CMakeLists.txt: KV_PRODUCT_DEFINES).

namespace {

// Writes the text; a failed write names itself on standard error and its
// DOS code is the exit code, as for any failed write of standard output.
[[noreturn]] void AnswerWith(const char* text) {
    long written = 0;
    int failure = WriteAllBytes(STDOUT_FILENO, text, static_cast<long>(std::strlen(text)), written);
    if (failure == 0) HostExit(0);
    uint16_t code = DosCodeFromErrno(failure);
    NoteHandleFailure(STDOUT_FILENO, failure, code);
    SayFailure(code);
    HostExit(static_cast<uint8_t>(code));
}

}  // namespace

void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* synopsis) {
    if (argc != 2 || argv[1] == nullptr) return;
    bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    if (!help && std::strcmp(argv[1], "--version") != 0) return;
    RecordProgramName(argc, argv);
    if (help) AnswerWith(synopsis);
    static char version[128];
    std::snprintf(version, sizeof version, "%s (%s) %s\n", name, KV_PRODUCT_NAME, KV_VERSION);
    AnswerWith(version);
}

// ---- the start ----
// The start of a program: the console use, the arguments, the terminal
// settings kept for the ways out, the signals taken over; and the refusal of
// a command line that DOS could not have passed. The ways out themselves are
// the console's (platform_console.h).
namespace {

// exit() called by a library: a way out like the others.
void EndAtLibraryExit() {
    RunEndList(WayOut::LibraryExit);
    RestorePlatform();
}

const char* longLineHint = nullptr;

// The refusal of a command line too long to pass; its hint when the line
// came in several arguments.
[[noreturn]] void RefuseLongCommandLine(int argc) {
    if (longLineHint != nullptr && argc > 2) {
        char digits[11];
        Text limit{digits, DecimalDigits(CommandTailMax, digits)};
        SayLine(Lit(""), {Lit("command line longer than "), limit, Lit(" characters; "), Lit(longLineHint)});
        HostExit(1);
    }
    RefuseCommandLine(Lit("command line"), CommandTailMax);
}

}  // namespace

void HintAtLongCommandLine(const char* words) { longLineHint = words; }

void StartPlatform(int argc, char** argv, ConsoleUse use) {
    SetConsoleUse(use);
    tzset();
    // A cut tail would be a different command line: never used.
    if (!RecordArguments(argc, argv)) RefuseLongCommandLine(argc);
    ChooseCodePage();
    if (use == ConsoleUse::Screen) OpenWakeupPipe();
    SaveStartTerminal();
    SetSignalHandlers();
    atexit(EndAtLibraryExit);
    EnterProgramTerminalMode();
}

void RefuseCommandLine(Text what, int limit) {
    char digits[11];
    SayLine(Lit(""), {what, Lit(" longer than "), Text{digits, DecimalDigits(limit, digits)}, Lit(" characters")});
    HostExit(1);
}
