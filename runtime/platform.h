// The platform layer: the DOS and console services the programs need, done
// on a POSIX host. This is the only part of the project that calls the
// operating system. Services answer with DOS error codes (0 = success).
// A path handed in is one of two kinds, told apart by its type (paths,
// below): a DOS text, translated here (\ to /, DOSDRIVE_X for a drive
// letter), or a host path; either way each path component that does not
// exist as written is looked up without regard to letter case.
//
// Host choices where DOS has no counterpart:
// - Files opened here get descriptors above 4 and are not inherited by a
//   child (close-on-exec); a child inherits standard input, output, error.
// - A directory opened as a file is refused with 5; a seek on a pipe or
//   terminal succeeds at position 0, as on a DOS device.
// - A disk file that cannot grow (ENOSPC, EDQUOT, EFBIG) takes a short
//   count; the same on a character device is a write fault (160). Host
//   errors without a DOS equivalent become 162 (general failure).
// - Directory search sees regular files and directories only; 8.3 names may
//   hold bytes above 7Fh, as in DOS. Host names are read with a fixed buffer.
// - Attribute 07h is the terminal's own colours (SGR 0); other attributes are
//   explicit colours, bright foregrounds as 90-97.
// - Signals from outside ignored at start stay so. Ctrl-Z gives the terminal
//   settings back while the program is stopped. SIGQUIT, SIGSEGV, SIGBUS,
//   SIGILL, SIGABRT, SIGTRAP and SIGSYS restore the terminal and then act as
//   usual. A screen program's break or end signal writes out the open
//   output files first (a plain program ends at once); SIGTERM and
//   SIGHUP then end with 255, the other signals that end a process
//   (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
//   SIGSTKFLT, real-time) end it by the same signal. SIGPIPE and SIGXFSZ are
//   ignored: a failed or a short write.
// - A line file on a terminal (not the screen driver) shows every byte of
//   its text as a glyph; only its own line ends act.
// - A screen program in the background leaves the terminal as it is, clears
//   no screen, writes no colours and sees no key; it takes its mode when it
//   comes to the foreground.
// - Standard error shares standard output's terminal or file: a line end on
//   standard error first ends a console line left open before a child's
//   output, before a diagnostic and at the end.
// - While a child runs, a break or quit key is the child's; the program
//   only notes it (the terminal echoed it on the line).
// - An end signal while a child runs is passed on to the child and ends the
//   program at once, without waiting for the child.
// - Read key on an input that has ended waits for a signal (no key comes).
// - A child's command tail splits at codes 0-32, like the program's own.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "bounded_string.h"
#include "shown_names.h"

// ---- start and end -------------------------------------------------------

// How a program meets the console. Screen programs (DESCFIND, ATCLOCK) put a
// terminal on standard input into non-canonical no-echo mode and take a break
// at their next safe point ("^C", line end, exit code 255).
// Plain programs (USERLIST, DIZLIST) leave the terminal alone and end at once
// on a break.
enum class ConsoleUse : uint8_t { Screen, Plain };

// Records the arguments, saves the terminal settings, takes over the break,
// end and fault signals. Called once, at the start (StartProgram), after the
// end list is handed down.
void StartPlatform(int argc, char** argv, ConsoleUse use);

// Puts back what StartPlatform changed (terminal settings); safe to repeat.
void RestorePlatform();

// Ends the process with the exit code after RestorePlatform. Writes nothing
// but held screen text and, where standard error shows where standard
// output does, the line end of a console line left open, so the shell's
// prompt starts a line.
[[noreturn]] void HostExit(uint8_t exitCode);

// ---- the end list ----------------------------------------------------------

// The ways out of a program (runtime/README.md: way out). Each runs the end
// list once, for itself, and then ends through the console, the leaf of
// every way out.
enum class WayOut : uint8_t {
    PlainEnd,     // EndProgram
    ErrorStop,    // StopWithError
    Break,        // a screen program's break, taken at a safe point
    EndSignal,    // a screen program's end signal, taken at a safe point
    DivideFault,  // a division by zero
    InHandler,    // a plain program's break or end signal, or another fault:
                  // ended in the signal handler, so async-signal-safe work only
    LibraryExit,  // exit() called by a library
};

// One piece of end work and the ways out it runs for (RunsFor).
struct EndWork {
    void (*work)();
    uint8_t waysOut;
};
constexpr uint8_t WayOutBit(WayOut way) { return static_cast<uint8_t>(1u << static_cast<unsigned>(way)); }
template <typename... Ways>
constexpr uint8_t RunsFor(Ways... ways) {
    return static_cast<uint8_t>((WayOutBit(ways) | ...));
}

// The end list, handed down at start by the layers above (runtime/program.cpp
// keeps it and states its order): the platform never calls up, it runs what
// it was given. The list stays in place; none handed down, no way out runs
// any.
void HandDownEndList(const EndWork* list, int count);
template <int N>
void HandDownEndList(const EndWork (&list)[N]) {
    HandDownEndList(list, N);
}
// Runs the entries marked for the way out, in the list's order. An entry may
// end the program itself (the divide fault's error stop, which runs the list
// again for the error stop). Async-signal-safe itself.
void RunEndList(WayOut way);
// The faulting instruction, while the divide fault's end work runs.
const void* DivideFaultAddress();

// ---- the processor -----------------------------------------------------------

// The widest vector unit the processor offers for scanning text, asked once:
// AVX-512 (with BW), AVX2 or SSE2 on amd64, NEON on arm64 and on an armhf
// processor that has it. A wider amd64 unit has the narrower ones too.
enum class VectorUnit : uint8_t { None, Sse2, Avx2, Avx512, Neon };
VectorUnit WidestVectorUnit();

// ---- arguments -------------------------------------------------------------

// The command tail (host arguments joined by blanks) split at codes 0-32.
// A tail longer than CommandTailMax is never cut and used: StartPlatform
// refuses it (RefuseCommandLine). Argument 0 is the program's absolute path
// as started, with ".EXE" added when its last component has no extension.
constexpr int CommandTailMax = 127;
int ArgCount();
WorkString Arg(int n);

// Ends the program, before it has done anything, for a command line that
// would have to be cut: "<name>: <what> longer than <limit> characters" and
// a line end on standard error (name: argument 0 as given, without its
// directory), exit code 1.
[[noreturn]] void RefuseCommandLine(Text what, int limit);
// Words the refusal of a command line over CommandTailMax adds when the
// line came in several arguments, for a program that takes one pattern (a
// wildcard the shell expanded): "<name>: command line longer than 127
// characters; <words>". Registered before StartPlatform; the words stay in
// place.
void HintAtLongCommandLine(const char* words);

// ---- paths: DOS texts and host paths ----------------------------------------
// Two kinds of path meet at this boundary (runtime/README.md: host paths and
// DOS texts). A DOS text is a Text (an argument, a configuration or list
// line, a drive path): it becomes a host path where it enters the platform,
// in the service it is handed to, with the DosPathMax rule where that
// service has it (a bound name, a search, a child start), "\" to "/" and a
// drive letter through DOSDRIVE_X (a drive without its variable is 3 at that
// service). A value that starts on the host is a HostPath from where it
// enters: the program's own file, the setup places, the shipped
// interpreter, a COMSPEC that names a host file. From there on one kind is
// opened, searched and started, whole up to HostPathMax and untranslated.
constexpr int HostPathMax = 4096;

// The longest DOS path a bound name, a search or a child start takes;
// longer ones are cut, and the whole path is named on standard error as cut
// (a warning: "<program>: warning: <path>: longer than 79 characters, cut
// to <cut path>").
constexpr int DosPathMax = 79;

// The name a file is bound to (BindName): the text up to a NUL, its first
// DosPathMax characters; a longer one is named as cut.
Text NameToBind(Text name);

// The last component of a path, DOS or host: what follows its last "/",
// "\" or ":" (all of it when it has none, so a path without a directory
// part is its own last component).
inline Text LastComponent(Text path) {
    int start = path.length;
    while (start > 0 && path.data[start - 1] != '/' && path.data[start - 1] != '\\' && path.data[start - 1] != ':') --start;
    return Text{path.data + start, path.length - start};
}

// A host path: a view of bytes its maker keeps in place, as Text is one, of
// another type, so that a host path is never taken for a DOS text. Views
// the platform answers stay valid until the next call of the same service.
struct HostPath {
    const char* data;
    int length;
    Text View() const { return Text{data, length}; }
};

// A host path the program's own source names (a program found on PATH):
// a C string, never a DOS text.
inline HostPath HostPathLit(const char* path) { return HostPath{path, static_cast<int>(std::strlen(path))}; }

// Argument 0 whole: the text Arg(0) gives, never cut to a work string.
HostPath ProgramHostPath();

// The setup places (runtime/README.md): where a Linux install keeps a
// program's setup file, after the DOS place beside the program:
// <dir>/<package>/<fileName> for $XDG_CONFIG_HOME (when unset or relative,
// ~/.config from HOME; neither set: no such place), then for /etc; the
// package directory is the build's. Fills places in that order; returns how
// many.
constexpr int SetupPlacesMax = 2;
int SetupPlaces(Text fileName, HostPath (&places)[SetupPlacesMax]);

// Whether a directory on the way to the host path cannot be searched, so
// whether the file is there is not known.
bool InUnsearchableDirectory(HostPath hostPath);

// A program a child start names (RunChild, FindChild), of the kind the
// platform decided: a host path (host set) is started whole; a DOS path
// (host empty) is cut to DosPathMax with its warning and translated at each
// start. name is the text as given, for what a program shows of it.
struct ChildProgram {
    Text name;
    HostPath host;
};
// A DOS path as a program to start.
inline ChildProgram DosProgram(Text path) { return ChildProgram{path, HostPath{nullptr, 0}}; }

// The command interpreter for a child command: COMSPEC's value; when it is
// unset or empty, the program shippedName in the directory of the running
// program file (symbolic links resolved), else the first of that name on
// PATH; empty when there is neither. The shipped program and a COMSPEC that
// names a host file (an absolute host path, "/" first) are host paths; any
// other COMSPEC is a DOS path.
ChildProgram CommandInterpreter(Text shippedName);

// ---- file handles ----------------------------------------------------------

constexpr uint8_t AccessReadOnly = 0;
constexpr uint8_t AccessReadWrite = 2;
// Sharing mode, added to an access code: others may not write while the file
// is open. On the host an advisory lock on the whole file, held until the
// close: a second opener with this mode waits for it (a warning on
// standard error says so); a break or end signal still ends a waiting
// screen program. A file system without locks waits for nothing.
constexpr uint8_t ShareDenyWrite = 0x20;
// Added to an access code: the name must be a disk file. A FIFO, a device
// or a socket (a name a search reported as a file, replaced since) is
// refused with 5 and never waited on; a directory is refused as always.
constexpr uint8_t OpenDiskFileOnly = 0x80;

enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

// Each open takes a DOS name, which becomes a host path here (no cut), or a
// host path.
// Opens an existing file; a write access is refused for a file without any
// write permission bit (the read-only attribute), even for root.
uint16_t DosOpen(Text name, uint8_t access, int32_t& handle);
uint16_t DosOpen(HostPath path, uint8_t access, int32_t& handle);
// Creates a new empty file or empties an existing one, for reading and writing.
uint16_t DosCreate(Text name, int32_t& handle);
uint16_t DosCreate(HostPath path, int32_t& handle);
// Creates a file that does not exist yet, for reading and writing, with the
// sharing mode of access; 80 when the name exists already.
uint16_t DosCreateNew(Text name, uint8_t access, int32_t& handle);
uint16_t DosCreateNew(HostPath path, uint8_t access, int32_t& handle);
// Reads up to count bytes; delivered 0 is the end of the file.
uint16_t DosRead(int32_t handle, void* buffer, uint16_t count, uint16_t& delivered);
// The same read of more than one DOS read takes, in one host call: a
// record file's block.
uint16_t DosReadBlock(int32_t handle, void* buffer, uint32_t count, uint32_t& delivered);
// A line file's fill: the bytes DosRead would deliver into buffer, but
// where they lie, in buffer or in the host's read-ahead of a disk file
// opened for reading only (valid until the handle's next read, move or
// close). The same bytes, the same counts and the same failures as DosRead.
uint16_t DosReadInPlace(int32_t handle, void* buffer, uint16_t count, const char*& bytes, uint16_t& delivered);
// Writes count bytes; a full disk is a short count (taken < count), not an
// error. Count 0 cuts the file at the file pointer. On a terminal every byte
// is shown as its glyph in the code page DOSCODEPAGE chose (CR, LF, BS and
// BEL act).
uint16_t DosWrite(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken);
// As DosWrite, but on a terminal control bytes are shown, not acted on: CR,
// LF, BS and BEL are glyphs too, so stored text cannot move the cursor.
uint16_t DosWriteShowingControls(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken);
// Whether what is written to the handle is shown on a terminal.
bool ShowsOnTerminal(int32_t handle);
uint16_t DosSeek(int32_t handle, int32_t offset, SeekFrom from, uint32_t& position);
// The file's size now, in bytes, without moving the file pointer (the
// answer of a move to the end, in one host call).
uint16_t DosFileSize(int32_t handle, uint32_t& size);
// Closes a handle; handles 0 to 4 are never closed.
uint16_t DosClose(int32_t handle);
// Device information: bit 80h set for a character device.
uint16_t DosDeviceInfo(int32_t handle, uint16_t& info);
constexpr uint16_t DeviceInfoCharacterDevice = 0x80;

// ---- directory search --------------------------------------------------------

constexpr uint8_t AttrReadOnly = 0x01;
constexpr uint8_t AttrHidden = 0x02;
constexpr uint8_t AttrSystem = 0x04;
constexpr uint8_t AttrDirectory = 0x10;
constexpr uint8_t AttrArchive = 0x20;

struct SearchRec {
    uint8_t attributes;
    uint32_t time;            // DOS packed date and time
    int32_t size;
    BoundedString<12> name;   // NAME.EXT, upper case, no point without extension
    uint32_t next;            // the search's own position
};

// The error variable of the directory search and of RunChild:
// 0, or a DOS error code (18: no entry left; 3: no such directory).
extern uint16_t DosError;

// What a search asks the host for. Details: every field of SearchRec.
// NamesOnly: the name, and as attributes only the entry's kind (directory or
// archive); size and time are 0. The kind comes from the directory read
// itself where the file system gives it, so a search for names costs no
// host call per file.
enum class SearchDetail : uint8_t { Details, NamesOnly };

// Only valid 8.3 names are seen, upper-cased, each once, in ascending byte
// order. Size, time and the read-only attribute are asked of the host for
// each entry as FindFirst or FindNext reports it, not for the whole directory.
void FindFirst(Text pattern, uint8_t attributeMask, SearchRec& rec, SearchDetail detail = SearchDetail::Details);
void FindNext(SearchRec& rec);

// Whether a name, translated as every name is, names an existing file or
// directory of any host name (blanks and long names too).
bool NameExists(Text name);

// The directory search's own name rule for one host name: the DOS name a
// search shows for it (upper-cased), or false when it is no valid 8.3 name
// and so never seen.
bool DosNameOfHostName(Text hostName, BoundedString<12>& dosName);

// ---- the directory's listing: the files a search does not show ----
// A service of its own beside the search: every regular file of a directory
// (links followed) by its host name, whatever the name, for a report of the
// names the directory search leaves out. The directory is a DOS path, cut
// and translated as a search's is. One listing at a time, in the order the
// host's directory read gives the entries; sets DosError as the search does
// (0, 18 at the end, 3 no such directory).
struct ListedFile {
    BoundedString<255> name;  // the host name as it is
};
void ListFirstFile(Text directory, ListedFile& rec);
void ListNextFile(ListedFile& rec);

// ---- screen driver -----------------------------------------------------------

// The text attribute: bits 0-3 foreground, 4-6 background, 7 blink. Shown
// with ANSI colours on a terminal; not shown otherwise.
void SetTextAttribute(uint8_t attribute);
uint8_t TextAttribute();
// Whether standard output is a terminal on which the program is a background
// job (its process group is not the terminal's foreground group): what it
// draws there lands on the shell's prompt line.
bool ScreenInBackground();
// Blanks in the current attribute and the cursor top left; nothing when
// standard output is not a terminal, or the program is a background job of
// it (which writes no colours either).
void ClearScreen();
// Writes bytes as glyphs of the code page DOSCODEPAGE chose, in UTF-8 (CR,
// LF, BS, BEL act). A break pending in a screen program ends it here with
// "^C" and exit code 255.
void ScreenWrite(const char* bytes, uint16_t count);

// ---- keyboard ------------------------------------------------------------------

// True when at least one key byte can be read; a byte read ahead is kept.
// End of input, a closed or invalid standard input: no key. No safe point:
// a pending signal waits for the next one.
bool KeyPressed();
// One key byte, waiting for it. Cursor and function key sequences give 0 and
// then the PC scan code; a lone ESC is 27. A pending break ends the program.
char ReadKey();

// ---- time and delay ----------------------------------------------------------

struct TimeOfDay {
    uint16_t hour, minute, second, hundredths;
};
// Local time of day from one clock reading.
TimeOfDay GetTimeOfDay();

// One reading of the host's clock for a wait that must see it jump: the
// local date and time of day (TZ applies) from one reading, as GetTimeOfDay
// gives the time, and the boot-time clock, which runs on through a suspend
// and is never set, so a step of the local clock (a daylight-saving change,
// a clock set by NTP) shows against the time that really passed.
struct LocalDate {
    uint16_t year;
    uint8_t month, day;
};
struct ClockReading {
    LocalDate date;
    TimeOfDay time;
    int64_t bootMs;  // milliseconds of the boot-time clock
};
ClockReading ReadClock();

// Sleeps for ms milliseconds; never a busy wait. A safe point before and
// after the sleep: a break or end signal that comes while it sleeps ends a
// screen program at once.
void Delay(uint16_t ms);

// ---- child program -------------------------------------------------------------

// Exchanges the program's console and break handling with the host's own, so
// a child gets the terminal as it was at start and Ctrl-C reaches it alone.
void SwapVectors();
// The longest command tail a child gets (DOS's 128 bytes less length and CR).
constexpr int ChildTailMax = 126;
// Runs the program (a DOS path cut to 79 characters and translated, or a
// host path whole) with the command tail (cut to ChildTailMax) split at
// blanks as its arguments, and waits for it. A path without a directory
// part names a program in the working directory, or when there is none
// there, the first on PATH. Sets DosError: 0, 2 no such program, 3 no such
// directory, 5 not allowed, 11 not a program, 8 no process. The child's own
// exit code is not DosError's business: how the child ended is kept for
// SayChildEnd.
void RunChild(const ChildProgram& program, Text commandTail);
inline void RunChild(Text path, Text commandTail) { RunChild(DosProgram(path), commandTail); }
// Warns on standard error how the last child RunChild started ended, when
// it ended with an exit code other than 0 or by a signal: "<program>:
// warning: <path>: the command ended with exit code N", or "... was killed
// by signal N (<the host's name for it>)". Nothing otherwise.
void SayChildEnd();
// Finds the program as RunChild will, without starting it, and sets
// DosError as RunChild would for a program that is missing, on a missing
// path, or no executable file (2, 3, 5); 0 otherwise. Whether the file
// really is a program (11) shows only when it is started.
void FindChild(const ChildProgram& program);
inline void FindChild(Text path) { FindChild(DosProgram(path)); }

// ---- a child's output -------------------------------------------------------
// A program run for what it writes: the program at a host path, or a name
// without a directory found on PATH as a shell finds a command, started with
// the arguments each as it is (no shell, no split, no cut). Its standard
// input is /dev/null, its standard error is discarded, its standard output
// is a pipe that ReadChildOutput reads. One such child at a time; it gets
// limitMs from its start to write everything.
// Returns 0, or 2 no such program, 5 not allowed, 11 not a program, 4 no
// pipe, 8 no process (noted for SayFailure).
constexpr int ChildArgumentsMax = 8;
uint16_t StartChildOutput(HostPath program, const Text* arguments, int count, int limitMs);
// The child's next bytes, waiting for them; delivered 0 at the end of its
// output, and also when its time is up (the ending says so).
uint16_t ReadChildOutput(void* buffer, uint16_t count, uint16_t& delivered);
// How the child ended.
struct ChildEnding {
    bool exited;     // by itself, with exitCode
    int exitCode;
    int signal;      // otherwise the signal that ended it
    bool timedOut;   // its time was up: it was killed
};
// Ends the child: the pipe closed, a child still running killed, waited for.
ChildEnding EndChildOutput();

// ---- diagnostics on standard error ----------------------------------------------

// Standard output, files and exit codes are the programs' own; standard
// error is the host's, where every failure a program reports in its own way
// gets one line too: "<program>: <object>: <reason> (error N)". Every line
// starts a line: when standard error shows where standard output does and
// the console's line is open, a line end on standard error comes first. The
// object is the host path that was tried (or "standard input", "standard
// output"), the reason the host's words for the error. Two verbs over the
// one writer, which takes the runtime's own text: a Note keeps a failure
// for the line its report says later (a service that fails notes its object
// and the host error), a Say writes a line now. A broken pipe on standard
// output (its reader gone) gets no line. Every line is one line, names
// shown as runtime/README.md says (shown names); an object or words end at
// a NUL, as a host name does.

// A failure's note explains the failure it was made for: the runtime makes
// the service's answer pending with it (SetIoError attaches it), or reports
// that answer at once (DosError, a returned code). A failure the runtime
// meets itself has none (SetOwnIoError), and the note before it explains
// nothing more; a report spends the note it says. One note is kept: a later
// failure's note replaces an earlier one, as a later failure replaces an
// earlier pending code.
// Notes a failure found above the host (a file that ends in half a record),
// or a program's own account of the failure it reports next: its object and
// words, for the report of that code.
void NoteFailure(Text object, Text words, uint16_t code);
// The runtime makes pending the failure of code a service has just answered
// with: the note made for it goes with it, or it has none (error_stop.h:
// SetIoError).
void AttachFailureNote(uint16_t code);
// The runtime makes pending a failure it met itself: no note explains it
// (error_stop.h: SetOwnIoError).
void DropFailureNote();
// Keeps the note as it is until the end: the way out of an error stop may
// fail again, and must not replace what the report is about.
void HoldFailureNote();
// Says the line for the code the program met, from the note that explains
// that failure (the runtime's own words for a failure without one).
void SayFailure(uint16_t code);

// A piece of a line's words and how it is shown (shown_names.h): a text is
// escaped, a name in a command suggested for pasting is one shell word.
struct LinePiece {
    Text text;
    ShownAs style;
    LinePiece(Text shown, ShownAs as = ShownAs::Escaped) : text(shown), style(as) {}
};
inline LinePiece ShellWord(Text name) { return LinePiece(name, ShownAs::ShellWord); }
using LineWords = std::initializer_list<LinePiece>;

// Says a line in the program's own words (a refusal, a failure's hint):
// "<program>: <object>: <words>", or "<program>: <words>" for an empty object.
void SayLine(Text object, Text words);
void SayLine(Text object, LineWords words);
// Says a warning, a line where the program goes on and what it writes is
// what the system makes: "<program>: warning: <object>: <words>", or
// "<program>: warning: <words>" for an empty object, so a script tells it
// from a failure by the line alone.
void SayWarning(Text object, Text words);
void SayWarning(Text object, LineWords words);
// The host path an open handle was opened under, for such a line; valid
// while the handle is open.
HostPath HostNameOf(int32_t handle);

// "--help" (or "-h") or "--version" as the only argument: the synopsis, or
// "<name> (<product>) <version>" (both from the build), on standard output
// as Linux text, and the end with exit code 0 (a failed write: its line on
// standard error and its error code). Returns for every other command line.
// Called first in main, before the program starts.
void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* synopsis);
