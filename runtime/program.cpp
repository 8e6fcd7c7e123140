// Program start and the plain program end, and the end list every way out
// runs.
#include "program.h"

#include "error_stop.h"
#include "line_file.h"

namespace {

// The end list: the work of the layers above the platform that the ways out
// run (runtime/README.md: way out), handed down at start. A way out runs the
// entries marked for it, once, in this order:
//   1. standard input and output closed, standard output's waiting text
//      written out: the plain end, the error stop;
//   2. every other open output file written out, failures ignored, so that
//      a file such as FILES.BBS never ends in half a line: the error stop,
//      a screen program's break and end signal;
//   3. the error stop 200 at the faulting instruction: a divide fault.
// Each way out in full, the list's part in brackets; HostExit is the
// console's end: the held screen text written, the terminal put back, the
// console's line ended, the exit code.
//   plain end     [1]; a failed write-out becomes the error stop; HostExit
//   error stop    the failure note held, [1, 2], the terminal put back, the
//                 report, the line on standard error, HostExit
//   break         the keys dropped, "^C" CR LF, [2], HostExit (255)
//   end signal    [2], HostExit (255); a signal other than SIGTERM and
//                 SIGHUP: the held text, the terminal, the console's line,
//                 then the signal's own end
//   divide fault  [3], so the error stop (it runs [1, 2])
//   in a handler  (a plain program's break or end signal, another fault)
//                 [none], the terminal put back, the console's line ended,
//                 255 or the signal's own end
//   library exit  (exit() called by a library) [none], the terminal put back
// The answer to --help or --version and the refusal of a command line end
// before the program has done anything: HostExit alone.
constexpr EndWork EndList[] = {
    {CloseStandardFiles, RunsFor(WayOut::PlainEnd, WayOut::ErrorStop)},
    {WriteOutOpenFiles, RunsFor(WayOut::ErrorStop, WayOut::Break, WayOut::EndSignal)},
    {StopAtDivideFault, RunsFor(WayOut::DivideFault)},
};

}  // namespace

void StartProgram(int argc, char** argv, ConsoleUse use) {
    PendingIoError = 0;
    HandDownEndList(EndList);
    StartPlatform(argc, argv, use);
    OpenStandardFiles();
    if (use == ConsoleUse::Screen) BindStandardOutputToScreen();
}

void EndProgram(uint8_t exitCode) {
    // Closing writes out standard output's waiting text; if that fails, the
    // program may not end as if all went well.
    RunEndList(WayOut::PlainEnd);
    if (PendingIoError != 0) {
        StopWithError(static_cast<uint8_t>(PendingIoError), PlaceOf(__builtin_return_address(0)));
    }
    HostExit(exitCode);
}
