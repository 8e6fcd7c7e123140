#include "command_start.h"

#include "console_text.h"
#include "platform.h"
#include "program.h"

namespace {

const Text RunSwitch = Lit(" /C ");

// The host's shells take no "/C": a command run through one never runs.
const char* const UnixShells[] = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "pdksh", "ash", "busybox",
                                  "csh", "tcsh", "fish", "yash", "posh", "rbash"};

bool SameIgnoringCase(Text a, const char* b) {
    int i = 0;
    for (; i < a.length && b[i] != '\0'; ++i)
        if (UpperChar(a.data[i]) != UpperChar(b[i])) return false;
    return i == a.length && b[i] == '\0';
}

// The last component of a DOS or host path.
Text LastComponent(Text path) {
    int start = path.length;
    while (start > 0 && path.data[start - 1] != '/' && path.data[start - 1] != '\\' && path.data[start - 1] != ':') --start;
    return Text{path.data + start, path.length - start};
}

bool IsUnixShell(Text interpreter) {
    Text name = LastComponent(interpreter);
    for (const char* shell : UnixShells)
        if (SameIgnoringCase(name, shell)) return true;
    return false;
}

// Standard error names the failure in the host's words.
uint8_t ReportFailedStart(Text interpreter, uint16_t startError) {
    ShowFailedStart(interpreter);
    if (interpreter.length == 0) NoteFailure(Lit("COMSPEC"), Lit("not set"), startError);
    ReportFailure(startError);
    return static_cast<uint8_t>(startError);
}

}  // namespace

uint8_t StartCommand(Text commandText) {
    SwapVectors();
    WorkString interpreter = GetEnv(Lit("COMSPEC"));
    WorkString tail = Joined(RunSwitch, commandText);
    RunChild(interpreter.View(), tail.View());
    uint16_t startError = DosError;
    SwapVectors();
    if (startError == 0) {
        ReportChildEnd();  // ATCLOCK's own exit code stays 0
        return 0;
    }
    return ReportFailedStart(interpreter.View(), startError);
}

uint8_t CheckCommandInterpreter() {
    WorkString interpreter = GetEnv(Lit("COMSPEC"));
    FindChild(interpreter.View());
    if (DosError == 0) return 0;
    return ReportFailedStart(interpreter.View(), DosError);
}

void RefuseCommandThatWouldBeCut(int commandLength) {
    if (RunSwitch.length + commandLength <= ChildTailMax) return;
    RefuseCommandLine(Lit("command tail for the command interpreter"), ChildTailMax);
}

void RefuseUnixShellAsInterpreter() {
    WorkString interpreter = GetEnv(Lit("COMSPEC"));
    if (!IsUnixShell(interpreter.View())) return;
    NoteUnixShellRefused(interpreter.View());
    EndProgram(1);
}
