/*
 * Puts together the messages of the timed starter and decides nothing about the wait itself. The
 * start text, usage, clock and failed-start lines go piece by piece to StandardOutput. Most of the
 * words for standard error are built in a local WorkString from the constants and the small Append
 * helpers, then passed to SayWarning. No state is kept between calls, so callers supply the
 * readings, target and interpreter each time and must keep the order the texts assume.
 */
#include "console_text.h"

#include "line_file.h"

const char* const SynopsisText =
    "Usage: atclock HH:MM COMMAND [ARGUMENTS...]\n"
    "Shows the time of day until HH:MM, then runs \"$COMSPEC /C COMMAND ARGUMENTS\".\n"
    "Escape cancels the wait. COMSPEC names the command interpreter; unset, the\n"
    "kvcommand beside atclock, else the first on PATH.\n"
    "  -h, --help show this text\n"
    "  --version  show the version\n";

namespace {

// Standard error's words to a Linux user, besides the program's own texts.
// Each is named for how it reaches standard error: a ...Warning is said
// as a warning (SayWarning), ...Words are said as a line (SayLine); the
// rest are the pieces of a warning.
const char* const TimeReadByPositionWarning = "not a time written HH:MM; read by position, it waits for ";
const char* const TimeNeverShownWarning = "not a time from 00:00 to 23:59; the clock never shows it, so it waits until Escape";
const char* const ClockWentFrom = "the clock went from ";
const char* const ClockWentTo = " to ";
const char* const WithoutShowing = " without showing ";
const char* const StartingNow = "; starting the command now";
// The three hours named here are SetRightStepMs in clock_jumps.h written out, so the two must
// change together.
const char* const ReadAsSetRight =
    ", more than three hours ahead of the time that passed: read as the clock being set right, not as ";
const char* const NotGoneBy = " gone by; waiting for the next ";
const char* const UnixShellWords =
    "a Unix shell takes no /C, so the command would not run; leave COMSPEC unset to use kvcommand";

}  // namespace

void ShowStartText() {
    EndLine(StandardOutput);
    WriteText(StandardOutput, Lit("Another Kelvane utility"));
    EndLine(StandardOutput);
}

void ShowUsage() {
    WriteText(StandardOutput, Lit("\r\n\nStart program at time. Syntax: ATCLOCK HH:MM Program parameters"));
    EndLine(StandardOutput);
    WriteText(StandardOutput, Lit("ATCLOCK 03:00 KELVANE /BOSS:1"));
    EndLine(StandardOutput);
}

// A command text from BuildCommandText already ends with a blank, so two blanks stand before "at
// time". The time is shown as typed, not as the target read from it.
void ShowTextBeforeWait(Text commandText, Text timeArgument) {
    WriteText(StandardOutput, Lit("\r\n\nStarting: "));
    WriteText(StandardOutput, commandText);
    WriteText(StandardOutput, Lit(" at time "));
    WriteText(StandardOutput, timeArgument);
    EndLine(StandardOutput);
}

// Each field is padded to two digits, so every text is eight characters, such as 07:05:09, and
// fully covers the one before it after the CR.
void ShowClock(TimeOfDay now) {
    WriteChar(StandardOutput, '\r');
    WriteText(StandardOutput, ZeroPad(now.hour, 2).View());
    WriteChar(StandardOutput, ':');
    WriteText(StandardOutput, ZeroPad(now.minute, 2).View());
    WriteChar(StandardOutput, ':');
    WriteText(StandardOutput, ZeroPad(now.second, 2).View());
    EndStatement(StandardOutput);
}

void ShowFailedStart(Text interpreter) {
    EndLine(StandardOutput);
    // ReportFailedStart tests the same empty name to add NoteComspecNotSet, so both places must
    // agree on what empty means.
    if (interpreter.length == 0) {
        WriteText(StandardOutput, Lit("Unable to start the command interpreter: COMSPEC is not set"));
    } else {
        WriteText(StandardOutput, Lit("Unable to start "));
        WriteText(StandardOutput, interpreter);
    }
    EndLine(StandardOutput);
}

namespace {

// "HH:MM" of the target.
void AppendTarget(WorkString& words, TargetTime target) {
    // Callers get here only with a target that IsOnTheClock accepts, so two digits are enough;
    // ZeroPad would turn 123 into "?3".
    Append(words, ZeroPad(target.hour, 2).View());
    AppendChar(words, ':');
    Append(words, ZeroPad(target.minute, 2).View());
}

// "YYYY-MM-DD HH:MM:SS" of a reading, its local date and time.
void AppendReading(WorkString& words, const ClockReading& reading) {
    Append(words, ZeroPad(reading.date.year, 4).View());
    AppendChar(words, '-');
    Append(words, ZeroPad(reading.date.month, 2).View());
    AppendChar(words, '-');
    Append(words, ZeroPad(reading.date.day, 2).View());
    AppendChar(words, ' ');
    Append(words, ZeroPad(reading.time.hour, 2).View());
    AppendChar(words, ':');
    Append(words, ZeroPad(reading.time.minute, 2).View());
    AppendChar(words, ':');
    Append(words, ZeroPad(reading.time.second, 2).View());
}

// "the clock went from <earlier> to <later>".
WorkString ClockWent(const ClockReading& earlier, const ClockReading& later) {
    WorkString words;
    Assign(words, Lit(ClockWentFrom));
    AppendReading(words, earlier);
    Append(words, Lit(ClockWentTo));
    AppendReading(words, later);
    return words;
}

}  // namespace

// An argument of 03.00 gives hour 3 and minute 0, so the warning ends with "it waits for 03:00".
void SayTimeReadByPosition(Text timeArgument, TargetTime target) {
    WorkString words;
    Assign(words, Lit(TimeReadByPositionWarning));
    AppendTarget(words, target);
    SayWarning(timeArgument, words.View());
}

void SayTimeNeverShown(Text timeArgument) { SayWarning(timeArgument, Lit(TimeNeverShownWarning)); }

// With target 02:30, a step from 01:59:59 to 03:00:00 is reported here. The wait loop tests for
// Escape first, so the promise to start the command is not made after a cancel.
void SayClockPassedTarget(const ClockReading& earlier, const ClockReading& later, TargetTime target) {
    WorkString words = ClockWent(earlier, later);
    Append(words, Lit(WithoutShowing));
    AppendTarget(words, target);
    Append(words, Lit(StartingNow));
    SayWarning(Lit(""), words.View());
}

void SaySetRightClockPassedTarget(const ClockReading& earlier, const ClockReading& later, TargetTime target) {
    WorkString words = ClockWent(earlier, later);
    Append(words, Lit(ReadAsSetRight));
    AppendTarget(words, target);
    Append(words, Lit(NotGoneBy));
    AppendTarget(words, target);
    SayWarning(Lit(""), words.View());
}

void NoteComspecNotSet(uint16_t startError) { NoteFailure(Lit("COMSPEC"), Lit("not set"), startError); }

// The limit counts the " /C " switch too, which leaves the command four characters fewer.
[[noreturn]] void RefuseCutCommandTail(int limit) {
    RefuseCommandLine(Lit("command tail for the command interpreter"), limit);
}

void SayUnixShellRefused(Text interpreter) { SayLine(interpreter, Lit(UnixShellWords)); }
