// The host file service of the fuzz build: DOS file handles on files held in
// memory (memory_files.h), linked in place of platform_files.cpp. It keeps
// that service's contract for disk files: a read delivers what lies between
// the file pointer and the end (a short count there, 0 at the end), a write
// past the end fills the gap with zero bytes, a write of 0 bytes cuts the
// file at the file pointer, a move before the start is refused (1), a read
// of a handle opened for writing only or a write of one opened for reading
// only is an invalid handle (6) and a cut of the latter an invalid function
// (1), as the host answers. Handles 0 to 4 are a character device that is
// no terminal: reading them ends at once, what is written to them goes to
// the host's standard error, so an error report shows in the fuzz log.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dos_errors.h"
#include "exact_area.h"
#include "memory_files.h"
#include "platform.h"
#include "platform_host.h"

// The service is the test's stand-in for the host, not code under test, so
// it is left out of the coverage that guides the fuzzer.
#define NotCovered [[clang::no_sanitize("coverage")]]

namespace {

constexpr int FirstFileHandle = 5;
constexpr int HandleCount = 16;
constexpr int NameMax = 80;

struct HeldFile {
    bool exists;
    char name[NameMax + 1];
    std::string bytes;  // grows to the longest content once, then keeps its room
};
HeldFile heldFiles[MemoryFileCount];

struct OpenHandle {
    HeldFile* file;  // null: the handle is free
    uint8_t access;
    int64_t position;
};
OpenHandle openHandles[HandleCount];

NotCovered bool SameName(const HeldFile& file, const char* name, size_t length) {
    return file.exists && length == std::strlen(file.name) && std::memcmp(file.name, name, length) == 0;
}

NotCovered HeldFile* Find(const char* name, size_t length) {
    for (HeldFile& file : heldFiles)
        if (SameName(file, name, length)) return &file;
    return nullptr;
}

// The named file, made empty when it is new; null when every place is taken
// or the name is too long.
NotCovered HeldFile* FindOrMake(const char* name, size_t length) {
    if (HeldFile* file = Find(name, length)) return file;
    if (length == 0 || length > NameMax) return nullptr;
    for (HeldFile& file : heldFiles) {
        if (file.exists) continue;
        file.exists = true;
        std::memcpy(file.name, name, length);
        file.name[length] = '\0';
        file.bytes.clear();
        return &file;
    }
    return nullptr;
}

NotCovered bool IsStandard(int32_t handle) { return handle >= 0 && handle < FirstFileHandle; }

// The open handle, or null for a standard handle or one that is not open.
NotCovered OpenHandle* Opened(int32_t handle) {
    if (handle < FirstFileHandle || handle >= FirstFileHandle + HandleCount) return nullptr;
    OpenHandle& open = openHandles[handle - FirstFileHandle];
    return open.file != nullptr ? &open : nullptr;
}

// The lowest free handle on the file, as the host gives out descriptors.
NotCovered uint16_t OpenOn(HeldFile* file, uint8_t access, int32_t& handle) {
    for (int i = 0; i < HandleCount; ++i) {
        if (openHandles[i].file != nullptr) continue;
        openHandles[i] = OpenHandle{file, access, 0};
        handle = FirstFileHandle + i;
        return 0;
    }
    return ErrorTooManyOpenFiles;
}

}  // namespace

void PutMemoryFile(const char* name, std::string_view bytes) {
    HeldFile* file = FindOrMake(name, std::strlen(name));
    if (file == nullptr) std::abort();  // more files than the fuzz build holds: a fault of the target
    file->bytes.assign(bytes.data(), bytes.size());
}

std::string_view MemoryFileBytes(const char* name) {
    const HeldFile* file = Find(name, std::strlen(name));
    return file == nullptr ? std::string_view() : std::string_view(file->bytes);
}

NotCovered uint16_t DosOpen(Text name, uint8_t access, int32_t& handle) {
    if ((access & 7) > AccessReadWrite) return ErrorInvalidAccessCode;
    HeldFile* file = Find(name.data, static_cast<size_t>(name.length));
    if (file == nullptr) return ErrorFileNotFound;
    return OpenOn(file, access & 7, handle);
}

NotCovered uint16_t DosCreate(Text name, int32_t& handle) {
    HeldFile* file = FindOrMake(name.data, static_cast<size_t>(name.length));
    if (file == nullptr) return ErrorAccessDenied;  // no room for another file, as in a full directory
    file->bytes.clear();
    return OpenOn(file, AccessReadWrite, handle);
}

NotCovered uint16_t DosCreateNew(Text name, uint8_t access, int32_t& handle) {
    if (Find(name.data, static_cast<size_t>(name.length)) != nullptr) return ErrorFileExists;
    (void)access;  // one program at a time: the sharing mode asks for nothing here
    return DosCreate(name, handle);
}

// A host path names a held file as a DOS name does.
NotCovered uint16_t DosOpen(HostPath path, uint8_t access, int32_t& handle) { return DosOpen(path.View(), access, handle); }

NotCovered uint16_t DosCreate(HostPath path, int32_t& handle) { return DosCreate(path.View(), handle); }

NotCovered uint16_t DosCreateNew(HostPath path, uint8_t access, int32_t& handle) {
    return DosCreateNew(path.View(), access, handle);
}

NotCovered uint16_t DosReadBlock(int32_t handle, void* buffer, uint32_t count, uint32_t& delivered) {
    delivered = 0;
    if (IsStandard(handle)) return 0;
    OpenHandle* open = Opened(handle);
    if (open == nullptr || open->access == 1) return ErrorInvalidHandle;
    int64_t size = static_cast<int64_t>(open->file->bytes.size());
    int64_t left = open->position < size ? size - open->position : 0;
    delivered = static_cast<uint32_t>(left < count ? left : count);
    if (delivered == 0) return 0;
    std::memcpy(buffer, open->file->bytes.data() + open->position, delivered);
    open->position += delivered;
    return 0;
}

NotCovered uint16_t DosRead(int32_t handle, void* buffer, uint16_t count, uint16_t& delivered) {
    uint32_t got = 0;
    uint16_t code = DosReadBlock(handle, buffer, count, got);
    delivered = static_cast<uint16_t>(got);
    return code;
}

// A fill's bytes lie where the host's read-ahead would put them, outside
// the buffer: in an area of the handle's own of exactly their size, so a
// look past the bytes delivered is caught.
NotCovered uint16_t DosReadInPlace(int32_t handle, void* buffer, uint16_t count, const char*& bytes,
                                   uint16_t& delivered) {
    static ExactArea<65535> fills[HandleCount];
    bytes = static_cast<const char*>(buffer);
    uint16_t code = DosRead(handle, buffer, count, delivered);
    if (code != 0 || delivered == 0 || Opened(handle) == nullptr) return code;
    char* area = fills[handle - FirstFileHandle].Sized(delivered);
    std::memcpy(area, buffer, delivered);
    bytes = area;
    return 0;
}

NotCovered uint16_t DosWrite(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken) {
    taken = 0;
    if (IsStandard(handle)) {
        long done = 0;
        WriteAllBytes(STDERR_FILENO, static_cast<const char*>(bytes), count, done);
        taken = count;
        return 0;
    }
    OpenHandle* open = Opened(handle);
    if (open == nullptr) return ErrorInvalidHandle;
    std::string& held = open->file->bytes;
    size_t at = static_cast<size_t>(open->position);
    if (count == 0) {  // the file ends at the file pointer; the host refuses the cut on a read-only handle
        if (open->access == AccessReadOnly) return ErrorInvalidFunction;
        held.resize(at);
        return 0;
    }
    if (open->access == AccessReadOnly) return ErrorInvalidHandle;
    if (held.size() < at + count) held.resize(at + count);  // a gap before the pointer reads as zero bytes
    std::memcpy(held.data() + at, bytes, count);
    open->position += count;
    taken = count;
    return 0;
}

// Nothing here is shown on a terminal, so the glyph form writes the same bytes.
NotCovered uint16_t DosWriteShowingControls(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken) {
    return DosWrite(handle, bytes, count, taken);
}

NotCovered bool ShowsOnTerminal(int32_t) { return false; }

NotCovered uint16_t DosSeek(int32_t handle, int32_t offset, SeekFrom from, uint32_t& position) {
    position = 0;
    if (static_cast<uint8_t>(from) > 2) return ErrorInvalidFunction;
    if (IsStandard(handle)) return 0;  // devices stay at 0
    OpenHandle* open = Opened(handle);
    if (open == nullptr) return ErrorInvalidHandle;
    // DOS file pointers are unsigned: a negative offset from the start is far out.
    int64_t base = from == SeekFrom::Start     ? 0
                   : from == SeekFrom::Current ? open->position
                                               : static_cast<int64_t>(open->file->bytes.size());
    int64_t target = from == SeekFrom::Start ? static_cast<int64_t>(static_cast<uint32_t>(offset)) : base + offset;
    if (target < 0) return ErrorInvalidFunction;
    open->position = target;
    position = static_cast<uint32_t>(target);
    return 0;
}

NotCovered uint16_t DosFileSize(int32_t handle, uint32_t& size) {
    size = 0;
    if (IsStandard(handle)) return 0;  // devices have no size
    OpenHandle* open = Opened(handle);
    if (open == nullptr) return ErrorInvalidHandle;
    size = static_cast<uint32_t>(open->file->bytes.size());
    return 0;
}

NotCovered uint16_t DosClose(int32_t handle) {
    if (IsStandard(handle)) return 0;
    OpenHandle* open = Opened(handle);
    if (open == nullptr) return ErrorInvalidHandle;
    open->file = nullptr;
    return 0;
}

NotCovered uint16_t DosDeviceInfo(int32_t handle, uint16_t& info) {
    info = 0;
    if (IsStandard(handle)) {
        info = DeviceInfoCharacterDevice;
        return 0;
    }
    return Opened(handle) == nullptr ? ErrorInvalidHandle : 0;
}
