#include "record_file.h"

#include <cstring>

#include "dos_errors.h"
#include "platform.h"

uint8_t FileMode = AccessReadWrite;

namespace {

constexpr int32_t LastStandardHandle = 4;

// Whether the service answered with a failure, which then becomes the
// pending code (a later failure replaces an earlier one).
bool SetsPendingCode(uint16_t code) {
    if (code != 0) SetIoError(code);
    return code != 0;
}

// A read that delivered less than a whole record: the file ends in a part.
void ShortRecord(const RecordFile& file) {
    NoteFailure(Text{file.name, file.nameLength}, Lit("ends in a partial record"), ErrorShortRecord);
    SetIoError(ErrorShortRecord);
}

}  // namespace

void BindName(RecordFile& file, Text name) {
    int n = AppendBytes(file.name, 0, RecordFileNameCapacity, NameToBind(name));
    file.name[n] = '\0';
    file.nameLength = static_cast<uint8_t>(n);
    file.handle = 0;
    file.recordSize = 0;
    file.state = RecordFileState::Closed;
}

void OpenExisting(RecordFile& file, uint16_t recordSize) {
    if (file.state == RecordFileState::Unnamed) {
        SetOwnIoError(ErrorFileNotBound);
        return;
    }
    if (file.state == RecordFileState::Open) CloseRecordFile(file);
    int32_t handle = 0;
    if (SetsPendingCode(DosOpen(Text{file.name, file.nameLength}, FileMode, handle))) return;
    file.handle = handle;
    file.recordSize = recordSize;
    file.held = file.taken = 0;
    file.state = RecordFileState::Open;
}

namespace {

// Moves the bytes not yet handed out to the front of the block and reads
// behind them until a whole record is held or the host has no more.
// Returns false when a host read failed (its code is pending).
bool RefillBlock(RecordFile& file) {
    uint32_t left = file.held - file.taken;
    std::memmove(file.block, file.block + file.taken, left);
    file.held = left;
    file.taken = 0;
    while (file.held < file.recordSize) {
        uint32_t delivered = 0;
        if (SetsPendingCode(DosReadBlock(file.handle, file.block + file.held, RecordBlockSize - file.held, delivered)))
            return false;
        if (delivered == 0) return true;
        file.held += delivered;
    }
    return true;
}

}  // namespace

// Bytes still in the block mean the position is before the end; a used-up
// block is refilled, and the end is where the host has no more to read, so
// records appended meanwhile are seen and a file cut short ends early.
bool AtEnd(RecordFile& file) {
    if (file.state != RecordFileState::Open) {
        SetOwnIoError(ErrorFileNotOpen);
        return false;
    }
    if (file.taken < file.held) return false;
    return !RefillBlock(file) || file.held == 0;
}

namespace {

// Hands out the next record's bytes from the block, refilled first when it
// holds less than a record; count is how many of them there are (fewer than
// a record at the end: code 100). Null when the host read failed.
const uint8_t* TakeFromBlock(RecordFile& file, uint16_t& count) {
    count = 0;
    if (file.held - file.taken < file.recordSize && !RefillBlock(file)) return nullptr;
    uint32_t ready = file.held - file.taken;
    count = static_cast<uint16_t>(ready < file.recordSize ? ready : file.recordSize);
    const uint8_t* bytes = file.block + file.taken;
    file.taken += count;
    if (count < file.recordSize) ShortRecord(file);
    return bytes;
}

}  // namespace

void ReadRecord(RecordFile& file, void* record) {
    if (file.state != RecordFileState::Open) {
        SetOwnIoError(ErrorFileNotOpen);
        return;
    }
    uint16_t count = 0;
    if (const uint8_t* bytes = TakeFromBlock(file, count)) std::memcpy(record, bytes, count);
}

const uint8_t* ReadRecordInPlace(RecordFile& file) {
    if (file.state != RecordFileState::Open) {
        SetOwnIoError(ErrorFileNotOpen);
        return file.block;
    }
    uint16_t count = 0;
    const uint8_t* bytes = TakeFromBlock(file, count);
    return bytes != nullptr ? bytes : file.block;
}

void CloseRecordFile(RecordFile& file) {
    if (file.state != RecordFileState::Open) {
        SetOwnIoError(ErrorFileNotOpen);
        return;
    }
    if (file.handle > LastStandardHandle) SetsPendingCode(DosClose(file.handle));
    file.state = RecordFileState::Closed;
}
