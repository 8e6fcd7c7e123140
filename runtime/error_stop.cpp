// The pending I/O error code, the automatic check and the error stop with
// its report "Runtime error NNN at XXXX:YYYY.".
#include "error_stop.h"

#include <cstdint>

#include "dos_errors.h"
#include "platform.h"

uint16_t PendingIoError = 0;

// Start of the loaded image, provided by the linker; places are counted from
// it so the same build names the same place on every run, wherever it loads.
extern "C" const char __executable_start[];

uint16_t TakeIoError() {
    uint16_t code = PendingIoError;
    PendingIoError = 0;
    return code;
}

void CheckIoError() {
    if (PendingIoError != 0) {
        StopWithError(static_cast<uint8_t>(PendingIoError), PlaceOf(__builtin_return_address(0)));
    }
}

uint32_t PlaceOf(const void* address) {
    uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(__executable_start);
    return static_cast<uint32_t>(offset);
}

namespace {

void PutHex4(char* out, uint16_t value) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 3; i >= 0; --i) {
        out[i] = digits[value & 0xF];
        value = static_cast<uint16_t>(value >> 4);
    }
}

int PutText(char* out, const char* text) {
    int n = 0;
    while (text[n] != '\0') {
        out[n] = text[n];
        ++n;
    }
    return n;
}

}  // namespace

int FormatErrorReport(uint8_t number, uint32_t place, char out[40]) {
    int n = PutText(out, "Runtime error ");
    out[n++] = static_cast<char>('0' + number / 100);
    out[n++] = static_cast<char>('0' + number / 10 % 10);
    out[n++] = static_cast<char>('0' + number % 10);
    n += PutText(out + n, " at ");
    PutHex4(out + n, static_cast<uint16_t>(place >> 16));
    n += 4;
    out[n++] = ':';
    PutHex4(out + n, static_cast<uint16_t>(place & 0xFFFF));
    n += 4;
    out[n++] = '.';
    return n;
}

void StopAtDivideFault() {
    StopWithError(static_cast<uint8_t>(ErrorDivideFault), PlaceOf(DivideFaultAddress()));
}

void StopWithError(uint8_t number, uint32_t place) {
    // Failures on the way out change nothing, not even what the line on
    // standard error names.
    HoldFailureNote();
    RunEndList(WayOut::ErrorStop);
    RestorePlatform();
    char report[40];
    int n = FormatErrorReport(number, place, report);
    report[n++] = '\r';
    report[n++] = '\n';
    uint16_t taken = 0;
    DosWrite(1, report, static_cast<uint16_t>(n), taken);
    // The report may have gone to the standard output that failed: the line
    // on standard error is then all the user sees.
    SayFailure(number);
    HostExit(number);
}
