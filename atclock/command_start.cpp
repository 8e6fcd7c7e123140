#include "command_start.h"

#include "line_file.h"
#include "platform.h"

namespace {

const Text RunSwitch = Lit(" /C ");

// The cursor stands behind the last clock text, so the message begins on a
// fresh line. Standard error names the failure in the host's words.
uint8_t ReportFailedStart(Text interpreter, uint16_t startError) {
    EndLine(StandardOutput);
    if (interpreter.length == 0) {
        WriteText(StandardOutput, Lit("Unable to start the command interpreter: COMSPEC is not set"));
    } else {
        WriteText(StandardOutput, Lit("Unable to start "));
        WriteText(StandardOutput, interpreter);
    }
    EndLine(StandardOutput);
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
    if (startError == 0) return 0;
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
