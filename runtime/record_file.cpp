#include "record_file.h"

#include "dos_errors.h"
#include "platform.h"

uint8_t FileMode = AccessReadWrite;

namespace {

constexpr int32_t LastStandardHandle = 4;

// Records a failed host call; a later failure replaces an earlier code.
bool Failed(uint16_t code) {
    if (code != 0) SetIoError(code);
    return code != 0;
}

}  // namespace

void BindName(RecordFile& file, Text name) {
    int n = 0;
    while (n < name.length && n < RecordFileNameCapacity && name.data[n] != '\0') {
        file.name[n] = name.data[n];
        ++n;
    }
    file.name[n] = '\0';
    file.nameLength = static_cast<uint8_t>(n);
    file.handle = 0;
    file.recordSize = 0;
    file.state = RecordFileState::Closed;
}

void OpenExisting(RecordFile& file, uint16_t recordSize) {
    if (file.state == RecordFileState::Unnamed) {
        SetIoError(ErrorFileNotBound);
        return;
    }
    if (file.state == RecordFileState::Open) CloseRecordFile(file);
    int32_t handle = 0;
    if (Failed(DosOpen(Text{file.name, file.nameLength}, FileMode, handle))) return;
    file.handle = handle;
    file.recordSize = recordSize;
    file.state = RecordFileState::Open;
}

// The position and the size, both asked anew on every call (one seek and one
// size query, the file pointer never moves), so records appended meanwhile
// are seen.
bool AtEnd(RecordFile& file) {
    if (file.state != RecordFileState::Open) {
        SetIoError(ErrorFileNotOpen);
        return false;
    }
    uint32_t position = 0, size = 0;
    if (Failed(DosSeek(file.handle, 0, SeekFrom::Current, position))) return true;
    if (Failed(DosFileSize(file.handle, size))) return true;
    return position >= size;
}

void ReadRecord(RecordFile& file, void* record) {
    if (file.state != RecordFileState::Open) {
        SetIoError(ErrorFileNotOpen);
        return;
    }
    uint16_t delivered = 0;
    if (Failed(DosRead(file.handle, record, file.recordSize, delivered))) return;
    if (delivered < file.recordSize) SetIoError(ErrorShortRecord);
}

void CloseRecordFile(RecordFile& file) {
    if (file.state != RecordFileState::Open) {
        SetIoError(ErrorFileNotOpen);
        return;
    }
    if (file.handle > LastStandardHandle) Failed(DosClose(file.handle));
    file.state = RecordFileState::Closed;
}
