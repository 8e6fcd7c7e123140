// Program start and the plain program end.
#include "program.h"

#include "io_error.h"
#include "line_file.h"

void StartProgram(int argc, char** argv, ConsoleUse use) {
    PendingIoError = 0;
    StartPlatform(argc, argv, use);
    OpenStandardFiles();
    if (use == ConsoleUse::Screen) BindStandardOutputToScreen();
}

void EndProgram(uint8_t exitCode) {
    // Closing writes out standard output's waiting text; if that fails, the
    // program may not end as if all went well.
    if (StandardInput.state == FileState::OpenForReading) CloseLineFile(StandardInput);
    if (StandardOutput.state == FileState::OpenForWriting) CloseLineFile(StandardOutput);
    if (PendingIoError != 0) {
        StopWithError(static_cast<uint8_t>(PendingIoError), PlaceOf(__builtin_return_address(0)));
    }
    HostExit(exitCode);
}
