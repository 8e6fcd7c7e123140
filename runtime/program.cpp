// Program start and the plain program end.
#include "program.h"

#include "error_stop.h"
#include "line_file.h"

namespace {

// The error stop's way out: the standard files closed as at the plain end,
// then every other open output file written out, so a file such as
// FILES.BBS never ends in half a line.
void CloseForErrorStop() {
    CloseStandardFiles();
    WriteOutOpenFiles();
}

}  // namespace

void StartProgram(int argc, char** argv, ConsoleUse use) {
    PendingIoError = 0;
    RegisterStopClosing(CloseForErrorStop);
    RegisterEndWork(EndWork{.writeOut = WriteOutOpenFiles, .divideFault = StopAtDivideFault});
    StartPlatform(argc, argv, use);
    OpenStandardFiles();
    if (use == ConsoleUse::Screen) BindStandardOutputToScreen();
}

void EndProgram(uint8_t exitCode) {
    // Closing writes out standard output's waiting text; if that fails, the
    // program may not end as if all went well.
    CloseStandardFiles();
    if (PendingIoError != 0) {
        StopWithError(static_cast<uint8_t>(PendingIoError), PlaceOf(__builtin_return_address(0)));
    }
    HostExit(exitCode);
}
