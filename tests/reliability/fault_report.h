// What the fault shim leaves behind for the fault loop, in a small file it
// maps shared, so the figures survive any way the program ends (its own
// _exit, an error stop, a signal).
#pragma once

#include <cstdint>

struct FaultReport {
    uint64_t seen;        // file operations counted in this run
    uint64_t failedAt;    // the operation that was made to fail, 0 for none
    char failedOp[16];    // its name: open, read, write, lseek, close, ftruncate, fstat
    char detail[104];     // its handle or path, for the test's message
};
