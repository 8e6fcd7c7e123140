// The error numbers: DOS's own error codes, passed on unchanged, and the
// runtime's numbers above 99. They are the values of the pending I/O error
// code, of DosError, of the error report and of the exit code after an error
// stop. 0 is success everywhere and has no name.
#pragma once

#include <cstdint>

// ---- DOS error codes ----
constexpr uint16_t ErrorInvalidFunction = 1;    // e.g. a move of the file pointer from nowhere
constexpr uint16_t ErrorFileNotFound = 2;
constexpr uint16_t ErrorPathNotFound = 3;
constexpr uint16_t ErrorTooManyOpenFiles = 4;
constexpr uint16_t ErrorAccessDenied = 5;
constexpr uint16_t ErrorInvalidHandle = 6;
constexpr uint16_t ErrorNotEnoughMemory = 8;
constexpr uint16_t ErrorBadFormat = 11;         // a child that is no program
constexpr uint16_t ErrorInvalidAccessCode = 12;
constexpr uint16_t ErrorNotSameDevice = 17;
constexpr uint16_t ErrorNoMoreFiles = 18;       // the directory search has no entry left
constexpr uint16_t ErrorBrokenPipe = 109;

// ---- critical errors: 150 plus DOS's critical-error number ----
constexpr uint16_t ErrorWriteProtected = 150;
constexpr uint16_t ErrorDriveNotReady = 152;
constexpr uint16_t ErrorWriteFault = 160;
constexpr uint16_t ErrorGeneralFailure = 162;

// ---- the runtime's own numbers ----
constexpr uint16_t ErrorShortRecord = 100;      // a record read delivered less than a whole record
constexpr uint16_t ErrorDiskFull = 101;         // a disk file took fewer bytes than it was given
constexpr uint16_t ErrorFileNotBound = 102;     // a file opened that was never bound to a name
constexpr uint16_t ErrorFileNotOpen = 103;
constexpr uint16_t ErrorNotOpenForInput = 104;
constexpr uint16_t ErrorNotOpenForOutput = 105;
constexpr uint16_t ErrorDivideFault = 200;      // division by zero, or a quotient too large
constexpr uint16_t ErrorNoHeapRoom = 203;
constexpr uint16_t ErrorNotABlock = 204;        // a release of something that is no block in use
