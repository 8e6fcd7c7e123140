// The break, end and fault signals (platform_signals.cpp), over the console
// (platform_console.h), whose ways out it takes (runtime/README.md: way out,
// safe point). A screen program's break and end signals only set a flag in
// the handler; the program takes them (TakePendingSignals) at its safe
// points, each in a service of its tier:
// - every screen write and clear (platform_screen.cpp);
// - every key read, and its wait for a key (platform_screen.cpp);
// - every delay, before and after its sleep, which a signal cuts short
//   (platform_screen.cpp), so a wait that draws nothing (a background job)
//   takes it too;
// - a read of a handle that a signal interrupted (DosRead, platform_files.cpp);
// - the wait for the FILES.BBS lock (LockWhole, platform_files.cpp);
// - the wait for a child, which passes an end signal on (platform_child.cpp).
// A break writes "^C" and drops the keys read ahead and typed.
#pragma once

// At start: the wake-up pipe (screen programs), then the handlers.
void OpenWakeupPipe();
void SetSignalHandlers();
// Gives the signals the dispositions a program started now would find
// (used in a child, before its start): ignored where they were ignored at
// start, the default otherwise.
void RestoreStartSignals();

// The pending end signal's number; 0 when none.
int PendingEndSignal();
// Screen programs: readable when a signal has become pending, so a blocking
// wait on standard input can watch it as well and never miss one; -1 when
// there is none. Drain it with DrainWakeups.
int WakeupHandle();
void DrainWakeups();
// Waits up to ms milliseconds, less when a signal becomes pending (the
// wake-up pipe), and drains the pipe; the caller then takes the signal.
void WaitForWakeup(int ms);
// Screen programs: a pending break writes "^C" CR LF and ends with 255; a
// pending SIGTERM or SIGHUP ends with 255 silently, any other end signal by
// that signal itself, terminal restored; all run the end list first (the
// open output files written out, so they hold whole lines). Returns when
// nothing is pending.
void TakePendingSignals();
