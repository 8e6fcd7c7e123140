// Everything ATCLOCK shows on the console, in one place: the start text and
// the usage lines, the line before the wait, the clock, the lines of a
// command interpreter that could not be started, and the words to a Linux
// user on standard error (--help, the time's form, a jump of the clock over
// the target, a Unix shell as COMSPEC).
// The steps of the program decide when; the texts are here. Every output
// statement is unchecked: ATCLOCK never tests a code, and its console
// output never stops it.
#pragma once

#include "bounded_string.h"
#include "platform.h"
#include "time_fields.h"

// What --help shows: Linux text for a Linux user.
extern const char* const SynopsisText;

// The start text every run shows first.
void ShowStartText();
// The usage lines, for a run without a command.
void ShowUsage();
// "Starting: ", the command text, " at time " and the time argument.
void ShowTextBeforeWait(Text commandText, Text timeArgument);
// The clock reading over the previous one (CR first, no line end), shown at once.
void ShowClock(TimeOfDay now);
// The cursor stands behind the last clock text, so the message begins on a
// fresh line: "Unable to start " and the interpreter, or that COMSPEC is
// not set (the interpreter empty).
void ShowFailedStart(Text interpreter);

// Standard error: a time not written HH:MM is still read by position; what
// the wait is then for, or that the clock never shows it.
void SayTimeReadByPosition(Text timeArgument, TargetTime target);
void SayTimeNeverShown(Text timeArgument);
// Standard error: the clock jumped from one reading to the next over the
// target minute without showing it, "the clock went from <date time> to
// <date time> without showing HH:MM; starting the command now"; or it
// jumped over it far ahead of the time that passed, which is the clock
// being set right: the line says the wait goes on for the next HH:MM.
void SayClockPassedTarget(const ClockReading& earlier, const ClockReading& later, TargetTime target);
void SaySetRightClockPassedTarget(const ClockReading& earlier, const ClockReading& later, TargetTime target);
// Standard error: COMSPEC is not set, noted for the failed start's line.
void NoteComspecNotSet(uint16_t startError);
// Standard error: the command does not fit the interpreter's command tail
// of limit characters; the program ends.
[[noreturn]] void RefuseCutCommandTail(int limit);
// Standard error: the interpreter is a Unix shell, which takes no "/C".
void SayUnixShellRefused(Text interpreter);
