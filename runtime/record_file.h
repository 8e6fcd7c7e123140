// RecordFile: a file of records of one fixed size, read one whole record at
// a time into the caller's record variable, or looked at where it lies in
// the block. Records come from the host in blocks of up to 122880 bytes (a
// multiple of every usual record size, in one host read) held in the file's
// own area; the end test
// answers from the block while it holds bytes, and reads the next block when
// it is used up: the end is where the host has no more, so a file that grows
// while it is read is still read to its new end.
//
// No operation returns an error: a failure sets the pending I/O error code
// (error_stop.h). 102: opened without a name; 103: end test, read or close of
// a file that is not open; 100: a read delivered less than a whole record.
// The operations do not look at the pending code. The x-prefixed forms run
// the automatic check right after the operation, in the caller's own code.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "error_stop.h"

enum class RecordFileState : uint8_t { Unnamed = 0, Closed, Open };

constexpr int RecordFileNameCapacity = 79;
constexpr int RecordBlockSize = 122880;
static_assert(RecordBlockSize > UINT16_MAX, "the block holds the largest record");

// An all-zero record is an unnamed file.
struct RecordFile {
    int32_t handle;
    RecordFileState state;
    uint16_t recordSize;                      // bytes per record, set by the open
    uint8_t nameLength;
    char name[RecordFileNameCapacity + 1];    // NUL after the name
    uint32_t held;                            // bytes in the block
    uint32_t taken;                           // of them, bytes handed out
    alignas(16) uint8_t block[RecordBlockSize];
};

// The access code for every open of an existing RecordFile: 2, read and
// write, so a file with the read-only attribute cannot be opened.
extern uint8_t FileMode;

// State closed, handle and record size 0, the name's first 79 characters
// (ending early at a NUL); a longer name is named on standard error as cut.
// Cannot fail.
void BindName(RecordFile& file, Text name);
// Opens the named existing file with FileMode as access code (an open file
// is closed first). Never creates or shortens a file. Position 0.
void OpenExisting(RecordFile& file, uint16_t recordSize);
// True when the position is at or past the end. False at once while the
// block holds bytes not yet handed out; otherwise the host is asked anew at
// each call (a read), so records appended meanwhile are seen.
bool AtEnd(RecordFile& file);
// AtEnd's answer from the block alone, inline: false while it holds bytes.
inline bool RecordsWait(const RecordFile& file) {
    return file.state == RecordFileState::Open && file.taken < file.held;
}
// Reads the next record-size bytes into record, which must hold that many.
// Fewer bytes, none included, is code 100; the bytes delivered are kept.
void ReadRecord(RecordFile& file, void* record);
// The same read without the copy: the next record where it lies in the
// block, good until the next operation on the file. Its bytes are whole only
// while no code is pending (a short record is code 100, as above).
const uint8_t* ReadRecordInPlace(RecordFile& file);
// The same where the block holds a whole record, inline; null otherwise,
// taking nothing.
inline const uint8_t* WholeRecordInBlock(RecordFile& file) {
    if (file.state != RecordFileState::Open || file.held - file.taken < file.recordSize) return nullptr;
    const uint8_t* bytes = file.block + file.taken;
    file.taken += file.recordSize;
    return bytes;
}
// Closes the handle (the standard handles 0 to 4 never); closed afterwards,
// also after a failure.
void CloseRecordFile(RecordFile& file);

// Checked forms: the operation, then the automatic check in the caller.
[[gnu::always_inline]] inline bool xAtEnd(RecordFile& f) {
    if (RecordsWait(f)) return false;  // nothing was read, nothing can be pending
    bool atEnd = AtEnd(f);
    CheckIoError();
    return atEnd;
}
[[gnu::always_inline]] inline void xReadRecord(RecordFile& f, void* record) {
    ReadRecord(f, record);
    CheckIoError();
}
[[gnu::always_inline]] inline const uint8_t* xReadRecordInPlace(RecordFile& f) {
    if (const uint8_t* whole = WholeRecordInBlock(f)) return whole;  // no host call, nothing set
    const uint8_t* record = ReadRecordInPlace(f);
    CheckIoError();
    return record;
}
[[gnu::always_inline]] inline void xCloseRecordFile(RecordFile& f) {
    CloseRecordFile(f);
    CheckIoError();
}
