// State and helpers shared by the platform_*.cpp files only; nothing outside
// the platform layer includes this. All storage is static and fixed-size.
#pragma once

#include <csignal>
#include <cstdint>

#include "platform.h"

// Longest host path the layer builds (translated names, argument 0).
constexpr int HostPathMax = 4096;

// The console family: the screen, the keyboard and the signals call each
// other, and with the start, which takes the signals over, all end through
// its way out (HostExit, RestorePlatform). Every other platform file only
// calls downward. A screen program's break and end signals only set a flag
// in the handler; the program takes them (TakePendingSignals) at its safe
// points:
// - every screen write and clear (platform_screen.cpp);
// - every key read, and its wait for a key (platform_keyboard.cpp);
// - Delay returns at once when a signal is pending, for the next of these;
// - a read of a handle that a signal interrupted (DosRead, platform_files.cpp);
// - the wait for the FILES.BBS lock (LockWhole, platform_files.cpp);
// - the wait for a child, which passes an end signal on (platform_child.cpp).
// A break writes "^C" and drops the keys read ahead and typed.

// ---- start and the ways out (platform_start.cpp) ----
extern ConsoleUse PlatformUse;
// True while the child program has the console (between the two swaps).
extern bool ConsoleSwapped;
// Whether the program's process group has the terminal on standard input.
bool InForeground();
// Puts the terminal into the program's mode again (after a swap).
void EnterProgramTerminalMode();
// Puts back the terminal settings found at start (no-op when none saved).
void RestoreStartTerminal();
// Drops what was typed on the terminal but not read yet (after a break).
void DiscardTypedKeys();

// ---- signals (platform_signals.cpp) ----
// Set by the signal handlers, taken at the safe points of screen programs
// (TerminatePending holds the end signal's number).
extern volatile sig_atomic_t BreakPending;
extern volatile sig_atomic_t TerminatePending;
// Screen programs: readable when a signal has become pending, so a blocking
// wait on standard input can watch it as well and never miss one; -1 when
// there is none. Drain it with DrainWakeups.
extern int WakeupFd;
void DrainWakeups();
// Waits up to ms milliseconds, less when a signal becomes pending (the
// wake-up pipe), and drains the pipe; the caller then takes the signal.
void WaitForWakeup(int ms);
// Screen programs: a pending break writes "^C" CR LF and ends with 255; a
// pending SIGTERM or SIGHUP ends with 255 silently, any other end signal by
// that signal itself, terminal restored; all write out the open output
// files first, so they hold whole lines. Returns when nothing is pending.
void TakePendingSignals();
// At start: the wake-up pipe (screen programs), then the handlers.
void OpenWakeupPipe();
void TakeOverSignals();
// Gives the signals the dispositions they had at start (used in a child).
void RestoreStartSignals();

// ---- what the program was started with (platform_invocation.cpp) ----
// Argument 0 as given, without its directory ("" before the start).
const char* ProgramName();
// Records that name alone (the rest of the arguments: at the start).
void RecordProgramName(int argc, char** argv);
// Records the name, argument 0's path and the command tail; false, with the
// name alone recorded, for a tail longer than CommandTailMax (never cut).
bool RecordArguments(int argc, char** argv);

// ---- program files (platform_path_search.cpp) ----
// A regular file that may be run.
bool IsProgramFile(const char* path);
// The first directory on PATH (an empty entry: the working directory) that
// holds name as a program file, its path in out (HostPathMax bytes).
bool FindOnPath(const char* name, char* out);

// ---- names (platform_names.cpp) ----
// Translates a DOS name into a host path in out (HostPathMax bytes). When
// resolveLast is false the last component is left as written (a search
// pattern). Returns 0 or a DOS error code (3: a directory on the way is
// missing or is a file, or a drive has no DOSDRIVE_ variable).
uint16_t TranslateName(Text dosName, bool resolveLast, char* out);

// ---- directories (platform_directory.cpp) ----
// A host directory read into a fixed buffer. One open stream per instance.
struct HostDirectory {
    int fd;
    int position, filled;
    uint8_t type;  // the last entry's kind as the directory read gave it (DT_*)
    alignas(8) char buffer[16384];
};
// False with errno set when the directory cannot be opened.
bool OpenHostDirectory(const char* path, HostDirectory& dir);
// The next entry's name ("." and ".." included); nullptr at the end. Its
// kind is left in dir.type (DT_UNKNOWN where the file system gives none).
const char* NextHostName(HostDirectory& dir);
void CloseHostDirectory(HostDirectory& dir);

// ---- errors (platform_errors.cpp) ----
uint16_t DosCodeFromErrno(int hostError);

// ---- diagnostics (platform_diagnostics.cpp) ----
// Notes a failed service for ReportFailure: the object (a host path, or a
// handle's name), the host error (errno; 0 for none) and the DOS code the
// service answers with; words replace the host's own when given.
void NoteHostFailure(const char* object, int hostError, uint16_t code, const char* words = nullptr);
void NoteHandleFailure(int fd, int hostError, uint16_t code);
// Writes "<program>: <object>: <words>" and a line end on standard error.
void WriteDiagnostic(const char* object, const char* words);

// ---- handles (platform_handles.cpp) ----
// Whether a handle is a terminal, remembered per handle.
bool HandleIsTerminal(int fd);
// Forgets what is known of a handle (its kind and its name).
void ForgetHandle(int fd);
// The host path a handle was opened under, kept for its failures later;
// "standard input", "standard output" and "standard error" for 0 to 2.
void NameHandle(int fd, const char* path);
const char* HandleName(int fd);
// Writes all bytes, retrying partial writes and interruptions; returns 0 or
// the host errno, and the bytes written in done.
int WriteAllBytes(int fd, const char* bytes, long count, long& done);
// Writes bytes as code page 437 glyphs in UTF-8 (CR, LF, BS, BEL as is
// while controlsAct, else as their glyphs too).
int WriteGlyphs(int fd, const char* bytes, long count, long& done, bool controlsAct = true);

// ---- screen (platform_screen.cpp) ----
// Resets the colours when the program changed them on a terminal.
void ResetScreenColours();
// Writes out screen text held back while standard output is not a terminal;
// called before anything else writes to standard output, before a wait and
// at the end.
void FlushScreen();

// ---- keyboard (platform_keyboard.cpp) ----
// Takes a byte read ahead from standard input, if any (for DosRead of 0).
bool TakeReadAheadByte(char& byte);
// Drops every byte read ahead (a break empties the key buffer).
void DropReadAhead();
