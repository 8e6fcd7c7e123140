// The error numbers: DOS's own error codes, passed on unchanged, and the
// runtime's numbers above 99. They are the values of the pending I/O error
// code, of DosError, of the error report and of the exit code after an error
// stop. 0 is success everywhere and has no name.
#pragma once

#include <cstdint>

enum DosErrorCode : uint16_t {
    // ---- DOS error codes ----
    ErrorInvalidFunction = 1,    // e.g. a move of the file pointer from nowhere
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorTooManyOpenFiles = 4,
    ErrorAccessDenied = 5,
    ErrorInvalidHandle = 6,
    ErrorNotEnoughMemory = 8,
    ErrorBadFormat = 11,         // a child that is no program
    ErrorInvalidAccessCode = 12,
    ErrorNotSameDevice = 17,
    ErrorNoMoreFiles = 18,       // the directory search has no entry left
    ErrorFileExists = 80,        // a create of a new file whose name exists
    ErrorBrokenPipe = 109,

    // ---- critical errors: 150 plus DOS's critical-error number ----
    ErrorWriteProtected = 150,
    ErrorDriveNotReady = 152,
    ErrorWriteFault = 160,
    ErrorGeneralFailure = 162,

    // ---- the runtime's own numbers ----
    ErrorShortRecord = 100,      // a record read delivered less than a whole record
    ErrorDiskFull = 101,         // a disk file took fewer bytes than it was given
    ErrorFileNotBound = 102,     // a file opened that was never bound to a name
    ErrorFileNotOpen = 103,
    ErrorNotOpenForInput = 104,
    ErrorNotOpenForOutput = 105,
    ErrorDivideFault = 200,      // division by zero, or a quotient too large
    ErrorNoHeapRoom = 203,
    ErrorNotABlock = 204,        // a release of something that is no block in use
};
