// The one process-wide pending I/O error code, the automatic check and the
// error stop with its report "Runtime error NNN at XXXX:YYYY.".
//
// File operations never return errors: they set the pending code. While it is
// set, reads give nothing and writes write nothing on every file alike.
// CheckIoError is the automatic check: it names the place after its own call
// in the report, so it must be called from the program's statement itself
// (the x-wrappers in line_file.h are forced inline for that reason).
#pragma once

#include <cstdint>

#include "platform.h"

extern uint16_t PendingIoError;

// Sets the pending code of a failure a service has just answered with; a
// later failure replaces an earlier one. The note the service made for it
// goes with it (AttachFailureNote), so its report never says another
// failure's.
inline void SetIoError(uint16_t code) {
    PendingIoError = code;
    AttachFailureNote(code);
}
// The same for a failure the runtime met itself (a file in the wrong state):
// it has no note, whatever a service noted before (DropFailureNote).
inline void SetOwnIoError(uint16_t code) {
    PendingIoError = code;
    DropFailureNote();
}

// Returns the pending code and clears it.
uint16_t TakeIoError();

// The automatic check: a pending code becomes the error stop.
[[gnu::noinline]] void CheckIoError();

// A place in the program: the offset of an address from the start of the
// loaded image, reported as two groups of four upper-case hex digits.
uint32_t PlaceOf(const void* address);

// The error stop: runs the end list for the error stop (platform.h; the
// closing work of the layer that owns the files, failures ignored),
// restores the host state, writes the report, names the failure on standard
// error and ends the process with the number as exit code. Does not return.
[[noreturn]] void StopWithError(uint8_t number, uint32_t place);

// The end work of a divide fault: the error stop 200 at the faulting
// instruction (DivideFaultAddress).
[[noreturn]] void StopAtDivideFault();

// The error report's exact text for a number and place, without the line end.
// Writes 31 characters into out and returns that count.
int FormatErrorReport(uint8_t number, uint32_t place, char out[40]);
