// ATCLOCK: waits until a given hour and minute while it shows the time of day
// on one console line, then has the command interpreter named by COMSPEC run
// the command built from the remaining arguments. Escape cancels the wait.
#include <cstdint>

#include "bounded_string.h"
#include "command_start.h"
#include "line_file.h"
#include "platform.h"
#include "program.h"
#include "time_fields.h"

namespace {

// What --help shows: Linux text for a Linux user.
const char* const SynopsisText =
    "Usage: atclock HH:MM COMMAND [ARGUMENTS...]\n"
    "Shows the time of day until HH:MM, then runs \"$COMSPEC /C COMMAND ARGUMENTS\".\n"
    "Escape cancels the wait. COMSPEC names the command interpreter; unset, the\n"
    "kvcommand beside atclock, else the first on PATH.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Standard error's words to a Linux user, besides the program's own texts.
const char* const TimeReadByPositionNote = "not a time written HH:MM; read by position, it waits for ";
const char* const TimeNeverShownNote = "not a time from 00:00 to 23:59; the clock never shows it, so it waits until Escape";

constexpr char Escape = 27;
constexpr uint16_t CycleDelayMs = 250;

// Every output statement here is unchecked (EndLine, not xEndLine): ATCLOCK
// never tests a code, and its console output never stops it.

// All state lives for the whole run.
WorkString CommandText;  // argument 1, then the command line being built
TargetTime Target;
TimeOfDay Now;           // the time of day read in the current cycle
char LastKey;            // the last key read; stays until another is read

void WriteStartText() {
    EndLine(StandardOutput);
    WriteText(StandardOutput, Lit("Another Kelvane utility"));
    EndLine(StandardOutput);
}

void WriteUsageText() {
    WriteText(StandardOutput, Lit("\r\n\nStart program at time. Syntax: ATCLOCK HH:MM Program parameters"));
    EndLine(StandardOutput);
    WriteText(StandardOutput, Lit("ATCLOCK 03:00 KELVANE /BOSS:1"));
    EndLine(StandardOutput);
}

// The words of the command joined by single blanks, with one blank at the end.
void BuildCommandText() {
    CommandText.Clear();
    for (int k = 2; k <= ArgCount(); ++k) {
        Append(CommandText, Arg(k).View());
        Append(CommandText, " ");
    }
}

void WriteTextBeforeWait() {
    WriteText(StandardOutput, Lit("\r\n\nStarting: "));
    WriteText(StandardOutput, CommandText.View());
    WriteText(StandardOutput, Lit(" at time "));
    WriteText(StandardOutput, Arg(1).View());
    EndLine(StandardOutput);
}

// The length BuildCommandText will give: each word of the command and a blank.
int CommandLength() {
    int length = 0;
    for (int k = 2; k <= ArgCount(); ++k) length += Arg(k).Length() + 1;
    return length;
}

// Overwrites the previous clock text in place and shows at once.
void WriteClockText() {
    WriteChar(StandardOutput, '\r');
    WriteText(StandardOutput, ZeroPad(Now.hour, 2).View());
    WriteChar(StandardOutput, ':');
    WriteText(StandardOutput, ZeroPad(Now.minute, 2).View());
    WriteChar(StandardOutput, ':');
    WriteText(StandardOutput, ZeroPad(Now.second, 2).View());
    EndStatement(StandardOutput);
}

// Seconds and date play no part; a target outside the clock's range is never met.
bool TargetReached() {
    return Now.hour == Target.hour && Now.minute == Target.minute;
}

// A time not written HH:MM is still read by position; standard error says
// what the wait is then for, or that the clock never shows it.
void WarnOfTimeForm(Text argument) {
    if (IsWrittenAsClockTime(argument)) return;
    if (!IsOnTheClock(Target)) {
        SayLine(argument, Lit(TimeNeverShownNote));
        return;
    }
    WorkString words = Joined(Lit(TimeReadByPositionNote), ZeroPad(Target.hour, 2).View());
    AppendChar(words, ':');
    Append(words, ZeroPad(Target.minute, 2).View());
    SayLine(argument, words.View());
}

void WaitForTargetOrEscape() {
    do {
        Now = GetTimeOfDay();
        WriteClockText();
        if (KeyPressed()) LastKey = ReadKey();
        Delay(CycleDelayMs);
    } while (LastKey != Escape && !TargetReached());
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, "atclock", SynopsisText);
    StartProgram(argc, argv, ConsoleUse::Screen);
    RefuseCommandThatWouldBeCut(CommandLength());
    WriteStartText();
    if (ArgCount() < 2) {
        WriteUsageText();
        EndProgram(0);
    }
    Assign(CommandText, Arg(1).View());
    LastKey = 0;
    Target = TargetTimeOf(CommandText.View());
    BuildCommandText();
    if (uint8_t cannotStart = CheckCommandInterpreter(); cannotStart != 0) EndProgram(cannotStart);
    WarnOfTimeForm(Arg(1).View());
    WriteTextBeforeWait();
    WaitForTargetOrEscape();
    if (LastKey == Escape) EndProgram(0);
    EndProgram(StartCommand(CommandText.View()));
}
