// DOS file handle services on host file descriptors.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos_errors.h"
#include "platform.h"
#include "platform_console.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_names.h"
#include "platform_signals.h"

namespace {

// Handles 0 to 4 are DOS's own standard handles: never closed, and files
// opened here are moved above them.
constexpr int FirstFileHandle = 5;

bool HasNoWriteBit(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && (info.st_mode & 0222) == 0;
}

// Moves a new descriptor above the standard handles; returns it or -1.
int AboveStandardHandles(int fd) {
    if (fd >= FirstFileHandle) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, FirstFileHandle);
    int failure = errno;
    close(fd);
    errno = failure;
    return moved;
}

// How often a waiting open asks for the lock again.
constexpr int LockRetryMs = 100;

// The sharing mode "deny write": an advisory lock on the whole file until
// the close. A file system without locks waits for nothing. The wait asks
// again and again rather than block in the host: a break or end signal that
// comes just before a blocking call would not end it, while the wake-up pipe
// keeps what came.
void LockWhole(int fd, const char* path) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    SayWarning(Lit(path), Lit("another run is writing it; waiting"));
    do {
        WaitForWakeup(LockRetryMs);
        TakePendingSignals();  // a break or end signal ends the wait and the program
    } while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK);
}

// A failed open: its code, with the path and the host's reason noted.
uint16_t Refused(const char* path, int hostError, Text words = Text{nullptr, 0}) {
    uint16_t code = hostError == EEXIST ? uint16_t{ErrorFileExists} : DosCodeFromErrno(hostError);
    NoteHostFailure(Lit(path), hostError, code, words);
    return code;
}

// Off the stack.
char path[HostPathMax];

bool IsSpecialFile(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

const Text NoDiskFileWords = Lit("not a disk file (a FIFO, a device or a socket): not opened");

// Opens path, the host path a name was resolved to. A disk file alone is
// asked for first and opened without waiting, so a FIFO put in its place
// since is never waited on; the kind is asked again of the open file.
uint16_t OpenResolved(int flags, uint8_t access, int32_t& handle) {
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (writing && HasNoWriteBit(path)) return Refused(path, EACCES, Lit("read-only: no write permission"));  // even for root
    bool diskOnly = (access & OpenDiskFileOnly) != 0;
    struct stat info;
    if (diskOnly && stat(path, &info) == 0 && IsSpecialFile(info)) return Refused(path, EACCES, NoDiskFileWords);
    int fd = open(path, flags | O_CLOEXEC | (diskOnly ? O_NONBLOCK | O_NOCTTY : 0), 0666);
    if (fd < 0) return Refused(path, errno);
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        return Refused(path, EISDIR);  // a directory is not a file
    }
    if (diskOnly) {
        if (IsSpecialFile(info)) {
            close(fd);
            return Refused(path, EACCES, NoDiskFileWords);
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    fd = AboveStandardHandles(fd);
    if (fd < 0) return Refused(path, errno);
    ForgetHandle(fd);
    NameHandle(fd, path);
    if ((access & ShareDenyWrite) != 0) LockWhole(fd, path);
    handle = fd;
    return 0;
}

// The opens of the two kinds: a host path resolved as it is, a DOS name
// translated into one first (platform_names.h); then the one open.
uint16_t OpenHostPath(HostPath hostPath, int flags, uint8_t access, int32_t& handle) {
    uint16_t code = ResolveHostPath(hostPath, true, path);
    return code != 0 ? code : OpenResolved(flags, access, handle);
}

uint16_t OpenName(Text name, int flags, uint8_t access, int32_t& handle) {
    uint16_t code = TranslateName(name, true, path);
    return code != 0 ? code : OpenResolved(flags, access, handle);
}

constexpr int CreateFlags = O_RDWR | O_CREAT | O_TRUNC;
constexpr int CreateNewFlags = O_RDWR | O_CREAT | O_EXCL;

int AccessFlags(uint8_t access) {
    switch (access & 7) {
        case 0: return O_RDONLY;
        case 1: return O_WRONLY;
        case 2: return O_RDWR;
        default: return -1;
    }
}

// The DOS code of a failed call on an open handle, the failure noted with
// the handle's name.
uint16_t CodeOfHandleFailure(int fd, int hostError) {
    uint16_t code = DosCodeFromErrno(hostError);
    NoteHandleFailure(fd, hostError, code);
    return code;
}

// Count 0: the file ends at the file pointer (devices and pipes: nothing).
uint16_t CutAtFilePointer(int fd) {
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return errno == ESPIPE ? 0 : CodeOfHandleFailure(fd, errno);
    struct stat info;
    if (fstat(fd, &info) != 0) return CodeOfHandleFailure(fd, errno);
    if (!S_ISREG(info.st_mode)) return 0;
    return ftruncate(fd, position) == 0 ? 0 : CodeOfHandleFailure(fd, errno);
}

bool IsCharacterDevice(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace

uint16_t DosOpen(Text name, uint8_t access, int32_t& handle) {
    int flags = AccessFlags(access);
    return flags < 0 ? uint16_t{ErrorInvalidAccessCode} : OpenName(name, flags, access, handle);
}

uint16_t DosOpen(HostPath hostPath, uint8_t access, int32_t& handle) {
    int flags = AccessFlags(access);
    return flags < 0 ? uint16_t{ErrorInvalidAccessCode} : OpenHostPath(hostPath, flags, access, handle);
}

uint16_t DosCreate(Text name, int32_t& handle) { return OpenName(name, CreateFlags, AccessReadWrite, handle); }

uint16_t DosCreate(HostPath hostPath, int32_t& handle) {
    return OpenHostPath(hostPath, CreateFlags, AccessReadWrite, handle);
}

uint16_t DosCreateNew(Text name, uint8_t access, int32_t& handle) { return OpenName(name, CreateNewFlags, access, handle); }

uint16_t DosCreateNew(HostPath hostPath, uint8_t access, int32_t& handle) {
    return OpenHostPath(hostPath, CreateNewFlags, access, handle);
}

// ---- reading ahead ----
// A line file's fills of a disk file opened for reading only come from one
// area the host fills 64 KiB at a time, for one handle at a time: the fills
// see the same bytes in the same pieces as reads of their own size (the
// pieces of one host read are whole fills, as the area holds a whole number
// of them), where the host read put them, at half the host calls or fewer.
// A read that fails is the fill's; the handle's file pointer stands ahead
// of the bytes handed out by what the area still holds, so any other read
// or move of the handle first gives that back.
namespace {

constexpr uint32_t ReadAheadSize = 65536;
// Fills from a quarter to half of the area are read ahead: a list's, not a
// small configuration file's, which would hold the area for nothing.
constexpr uint32_t SmallestFillAhead = ReadAheadSize / 4;

struct ReadAhead {
    int32_t handle;   // the handle whose bytes the area holds, -1 for none
    int32_t unfit;    // the last handle found no disk file opened for reading only
    uint32_t at;      // the next byte to hand out
    uint32_t end;     // the bytes the last host read delivered
};
ReadAhead ahead{-1, -1, 0, 0};
alignas(64) char aheadBytes[ReadAheadSize];

// The area's room in whole fills of count bytes (a quarter of the area or
// more: four at most), summed rather than divided: on ARM the build checks
// each division, and the check's record holds this file's path, which a
// release must not.
uint32_t WholeFills(uint16_t count) {
    uint32_t room = count;
    while (room + count <= ReadAheadSize) room += count;
    return room;
}

bool ReadsOnlyDiskFile(int32_t handle) {
    struct stat info;
    int flags = fcntl(handle, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY && fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the handle's fills of count bytes come from the area: it holds
// the handle's bytes, or it is free and the handle is fit for it.
bool ReadsAhead(int32_t handle, uint16_t count) {
    if (handle == ahead.handle) return true;
    if (ahead.handle >= 0 || handle < FirstFileHandle || handle == ahead.unfit || count < SmallestFillAhead ||
        count > ReadAheadSize / 2) {
        return false;
    }
    if (!ReadsOnlyDiskFile(handle)) {
        ahead.unfit = handle;
        return false;
    }
    ahead = ReadAhead{handle, ahead.unfit, 0, 0};
    return true;
}

// The handle's file pointer moved back to the bytes handed out, and the
// area free: before any read or move but a fill's.
void GiveBackReadAhead(int32_t handle) {
    if (handle != ahead.handle) return;
    if (ahead.at < ahead.end) lseek(handle, -static_cast<off_t>(ahead.end - ahead.at), SEEK_CUR);
    ahead.handle = -1;
}

void ForgetReadAhead(int32_t handle) {
    if (handle == ahead.handle) ahead.handle = -1;
    if (handle == ahead.unfit) ahead.unfit = -1;
}

// One host read, asked again after a break that interrupted the wait.
uint16_t HostRead(int32_t handle, char* bytes, uint32_t count, uint32_t& delivered) {
    while (true) {
        ssize_t n = read(handle, bytes, count);
        if (n >= 0) {
            delivered = static_cast<uint32_t>(n);
            return 0;
        }
        if (errno != EINTR) return CodeOfHandleFailure(handle, errno);
        TakePendingSignals();  // a break that interrupted the wait
    }
}

}  // namespace

uint16_t DosReadBlock(int32_t handle, void* buffer, uint32_t count, uint32_t& delivered) {
    delivered = 0;
    char* bytes = static_cast<char*>(buffer);
    GiveBackReadAhead(handle);
    if (handle == 0 && count > 0 && TakeReadAheadByte(bytes[0])) {
        delivered = 1;
        return 0;
    }
    return HostRead(handle, bytes, count, delivered);
}

uint16_t DosRead(int32_t handle, void* buffer, uint16_t count, uint16_t& delivered) {
    uint32_t got = 0;
    uint16_t code = DosReadBlock(handle, buffer, count, got);
    delivered = static_cast<uint16_t>(got);
    return code;
}

uint16_t DosReadInPlace(int32_t handle, void* buffer, uint16_t count, const char*& bytes, uint16_t& delivered) {
    bytes = static_cast<const char*>(buffer);
    if (!ReadsAhead(handle, count)) return DosRead(handle, buffer, count, delivered);
    delivered = 0;
    if (ahead.at >= ahead.end) {
        uint32_t got = 0;
        ahead.at = ahead.end = 0;
        uint16_t code = HostRead(handle, aheadBytes, WholeFills(count), got);
        if (code != 0) return code;
        ahead.end = got;
    }
    uint32_t left = ahead.end - ahead.at;
    delivered = static_cast<uint16_t>(left < count ? left : count);
    bytes = aheadBytes + ahead.at;
    ahead.at += delivered;
    return 0;
}

namespace {

uint16_t WriteHandle(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken, bool showControls) {
    taken = 0;
    if (handle == STDOUT_FILENO) FlushScreen();  // held screen text comes first
    if (count == 0) return CutAtFilePointer(handle);
    const char* text = static_cast<const char*>(bytes);
    long done = 0;
    int failure = HandleIsTerminal(handle) ? WriteGlyphs(handle, text, count, done, showControls)
                                           : WriteAllBytes(handle, text, count, done);
    taken = static_cast<uint16_t>(done);
    if (handle == STDOUT_FILENO) TrackConsoleText(text, done);
    if (failure == 0) return 0;
    // A disk file that cannot grow (full disk, quota, file size limit): a short count.
    bool full = failure == ENOSPC || failure == EDQUOT || failure == EFBIG;
    if (full && !IsCharacterDevice(handle)) {
        NoteHandleFailure(handle, failure, ErrorDiskFull);  // the runtime's short write
        return 0;
    }
    return CodeOfHandleFailure(handle, failure);
}

}  // namespace

uint16_t DosWrite(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken) {
    return WriteHandle(handle, bytes, count, taken, false);
}

uint16_t DosWriteShowingControls(int32_t handle, const void* bytes, uint16_t count, uint16_t& taken) {
    return WriteHandle(handle, bytes, count, taken, true);
}

bool ShowsOnTerminal(int32_t handle) { return HandleIsTerminal(handle); }

uint16_t DosSeek(int32_t handle, int32_t offset, SeekFrom from, uint32_t& position) {
    position = 0;
    int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
    if (static_cast<uint8_t>(from) > 2) return ErrorInvalidFunction;
    // DOS file pointers are unsigned: a negative offset from the start is far out.
    off_t distance = from == SeekFrom::Start ? static_cast<off_t>(static_cast<uint32_t>(offset)) : offset;
    GiveBackReadAhead(handle);
    off_t result = lseek(handle, distance, whence);
    if (result < 0) return errno == ESPIPE ? 0 : CodeOfHandleFailure(handle, errno);  // devices stay at 0
    position = static_cast<uint32_t>(result);
    return 0;
}

uint16_t DosFileSize(int32_t handle, uint32_t& size) {
    size = 0;
    struct stat info;
    if (fstat(handle, &info) != 0) return CodeOfHandleFailure(handle, errno);
    if (!S_ISREG(info.st_mode)) return 0;  // devices and pipes have no size, as at a seek
    // A DOS size holds 32 bits; a larger file says the largest. Compared as
    // 64 bits, whatever width off_t has on this host.
    uint64_t bytes = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    size = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
    return 0;
}

uint16_t DosClose(int32_t handle) {
    if (handle >= 0 && handle < FirstFileHandle) return 0;
    uint16_t code = close(handle) == 0 || errno == EINTR ? 0 : CodeOfHandleFailure(handle, errno);
    ForgetHandle(handle);
    ForgetReadAhead(handle);
    return code;
}

uint16_t DosDeviceInfo(int32_t handle, uint16_t& info) {
    info = 0;
    struct stat status;
    if (fstat(handle, &status) != 0) return CodeOfHandleFailure(handle, errno);
    if (S_ISCHR(status.st_mode)) info = DeviceInfoCharacterDevice;
    return 0;
}
