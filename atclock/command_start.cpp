#include "command_start.h"

#include "console_text.h"
#include "platform.h"
#include "program.h"

namespace {

const Text RunSwitch = Lit(" /C ");

// The interpreter shipped with the programs, taken when COMSPEC is unset or empty.
const Text ShippedInterpreter = Lit("kvcommand");

// The host's shells take no "/C": a command run through one never runs.
const char* const UnixShells[] = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "pdksh", "ash", "busybox",
                                  "csh", "tcsh", "fish", "yash", "posh", "rbash"};

bool IsUnixShell(Text interpreter) {
    Text name = LastComponent(interpreter);
    for (const char* shell : UnixShells)
        if (SameIgnoringCase(name, Lit(shell))) return true;
    return false;
}

// Standard error names the failure in the host's words.
uint8_t ReportFailedStart(Text interpreter, uint16_t startError) {
    ShowFailedStart(interpreter);
    if (interpreter.length == 0) NoteComspecNotSet(startError);
    SayFailure(startError);
    return static_cast<uint8_t>(startError);
}

}  // namespace

uint8_t StartCommand(Text commandText) {
    SwapVectors();
    ChildProgram interpreter = CommandInterpreter(ShippedInterpreter);
    WorkString tail = Joined(RunSwitch, commandText);
    RunChild(interpreter, tail.View());
    uint16_t startError = DosError;
    SwapVectors();
    if (startError == 0) {
        SayChildEnd();  // ATCLOCK's own exit code stays 0
        return 0;
    }
    return ReportFailedStart(interpreter.name, startError);
}

uint8_t CheckCommandInterpreter() {
    ChildProgram interpreter = CommandInterpreter(ShippedInterpreter);
    FindChild(interpreter);
    if (DosError == 0) return 0;
    return ReportFailedStart(interpreter.name, DosError);
}

void RefuseCommandThatWouldBeCut(int commandLength) {
    if (RunSwitch.length + commandLength <= ChildTailMax) return;
    RefuseCutCommandTail(ChildTailMax);
}

void RefuseUnixShellAsInterpreter() {
    Text interpreter = CommandInterpreter(ShippedInterpreter).name;
    if (!IsUnixShell(interpreter)) return;
    SayUnixShellRefused(interpreter);
    EndProgram(1);
}
