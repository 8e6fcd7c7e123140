// ATCLOCK: waits until a given hour and minute while it shows the time of day
// on one console line, then has the command interpreter named by COMSPEC run
// the command built from the remaining arguments. Escape cancels the wait.
#include <cstdint>

#include "bounded_string.h"
#include "clock_jumps.h"
#include "command_start.h"
#include "console_text.h"
#include "platform.h"
#include "program.h"
#include "time_fields.h"

namespace {

constexpr char Escape = 27;
constexpr uint16_t CycleDelayMs = 250;

// All state lives for the whole run.
WorkString CommandText;  // argument 1, then the command line being built
TargetTime Target;
ClockReading Now;        // the clock read in the current cycle: its time of day, date and boot time
ClockReading Earlier;    // the clock read in the cycle before, to see it jump
int Readings;            // how many cycles have read the clock, up to two
char LastKey;            // the last key read; stays until another is read

// The words of the command joined by single blanks, with one blank at the end.
void BuildCommandText() {
    CommandText.Clear();
    for (int k = 2; k <= ArgCount(); ++k) {
        Append(CommandText, Arg(k).View());
        Append(CommandText, " ");
    }
}

// The length BuildCommandText will give: each word of the command and a blank.
int CommandLength() {
    int length = 0;
    for (int k = 2; k <= ArgCount(); ++k) length += Arg(k).Length() + 1;
    return length;
}

// Each cycle reads the clock once; the reading before it is kept.
void ReadTheClock() {
    Earlier = Now;
    Now = ReadClock();
    if (Readings < 2) ++Readings;
}

// A reading that shows the target's hour and minute meets it; seconds and
// date play no part. A target outside the clock's range is never met.
bool TargetShown() { return Now.time.hour == Target.hour && Now.time.minute == Target.minute; }

// The host's clock can jump (a daylight-saving start, a step, a resume from
// suspend): a jump over the target minute meets it too, and standard error
// says so. A step far ahead of the time that passed is the clock being set
// right and meets nothing; standard error says that too.
bool TargetPassedOver() {
    if (Readings < 2) return false;
    ClockStep step = StepOverTarget(Earlier, Now, Target);
    if (step == ClockStep::OverTarget) SayClockPassedTarget(Earlier, Now, Target);
    if (step == ClockStep::SetRight) SaySetRightClockPassedTarget(Earlier, Now, Target);
    return step == ClockStep::OverTarget;
}

bool TargetReached() { return TargetShown() || TargetPassedOver(); }

// A time not written HH:MM is still read by position; standard error says
// what the wait is then for, or that the clock never shows it.
void WarnOfTimeForm(Text argument) {
    if (IsWrittenAsClockTime(argument)) return;
    if (IsOnTheClock(Target)) SayTimeReadByPosition(argument, Target);
    else SayTimeNeverShown(argument);
}

// A background job of its terminal draws no clock: it would land on the
// shell's prompt line. It is drawn again once the job is in the foreground.
// Drawn or not, each cycle's delay is a sleep that takes a break or an end
// signal.
void WaitForTargetOrEscape() {
    do {
        ReadTheClock();
        if (!ScreenInBackground()) ShowClock(Now.time);
        if (KeyPressed()) LastKey = ReadKey();
        Delay(CycleDelayMs);
    } while (LastKey != Escape && !TargetReached());
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, "atclock", SynopsisText);
    StartProgram(argc, argv, ConsoleUse::Screen);
    RefuseCommandThatWouldBeCut(CommandLength());
    if (ArgCount() >= 2) RefuseUnixShellAsInterpreter();
    ShowStartText();
    if (ArgCount() < 2) {
        ShowUsage();
        EndProgram(0);
    }
    Assign(CommandText, Arg(1).View());
    LastKey = 0;
    Target = TargetTimeOf(CommandText.View());
    BuildCommandText();
    if (uint8_t cannotStart = CheckCommandInterpreter(); cannotStart != 0) EndProgram(cannotStart);
    WarnOfTimeForm(Arg(1).View());
    ShowTextBeforeWait(CommandText.View(), Arg(1).View());
    WaitForTargetOrEscape();
    if (LastKey == Escape) EndProgram(0);
    EndProgram(StartCommand(CommandText.View()));
}
