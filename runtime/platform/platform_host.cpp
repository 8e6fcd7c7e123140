// The host leaves: host errors as DOS codes (and DosError), what the host
// knows of a handle and the writing of a whole block to it, a directory
// read into a fixed buffer, and a command looked up on PATH. They call no
// other platform file. Every write of the layer's text ends here
// (WriteAllBytes); only the signals' wake-up byte, the colours' reset from a
// handler and a failed child's report call write(2) themselves.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_errors.h"
#include "numbers.h"
#include "platform.h"
#include "platform_host.h"

// ---- errors ----
// Host errors as DOS error codes: one table, the nearest DOS code for each;
// and DosError, which the directory search and the child start set.
uint16_t DosError = 0;

namespace {

struct ErrorPair {
    int host;
    uint16_t dos;
};

constexpr ErrorPair errorTable[] = {
    {ENOENT, ErrorFileNotFound},
    {ENOTDIR, ErrorPathNotFound},         // path not found: a name passes through a file
    {ENAMETOOLONG, ErrorPathNotFound},    // path not found: no such name can exist
    {ELOOP, ErrorPathNotFound},           // path not found: the links on the way never end
    {EMFILE, ErrorTooManyOpenFiles},
    {ENFILE, ErrorTooManyOpenFiles},
    {EACCES, ErrorAccessDenied},
    {EPERM, ErrorAccessDenied},
    {EISDIR, ErrorAccessDenied},          // a directory opened as a file
    {ETXTBSY, ErrorAccessDenied},         // a running program opened for writing
    {EEXIST, ErrorAccessDenied},
    {EBADF, ErrorInvalidHandle},
    {ENOMEM, ErrorNotEnoughMemory},
    {EINVAL, ErrorInvalidFunction},       // function not valid for this handle (a bad seek)
    {EXDEV, ErrorNotSameDevice},
    {EPIPE, ErrorBrokenPipe},
    {EROFS, ErrorWriteProtected},         // critical error 0: write-protected
    {ENXIO, ErrorDriveNotReady},          // critical error 2: drive (device) not ready
    {ENODEV, ErrorDriveNotReady},
    {ENOSPC, ErrorWriteFault},            // critical error 10: write fault (a full device)
    {EFBIG, ErrorWriteFault},
    {EIO, ErrorGeneralFailure},           // critical error 12: general failure
};

}  // namespace

uint16_t DosCodeFromErrno(int hostError) {
    for (const ErrorPair& pair : errorTable)
        if (pair.host == hostError) return pair.dos;
    return ErrorGeneralFailure;  // any other host failure: general failure
}

// ---- handles ----
// What the host knows of a handle, for everything the platform writes:
// whether it is a terminal (asked once per handle), the path it was opened
// under (for the line that names a failure) and writing all of a block to
// it. Apart from the file services, so that another file service (the fuzz
// build's files in memory) can take their place.
namespace {

// Per handle: 0 not known yet, 1 a terminal, 2 not a terminal.
constexpr int CachedHandles = 256;
uint8_t terminalKnown[CachedHandles];

// The programs hold few files open at once: a handle without a slot here is
// named by its number. Zero-filled storage: only the slots used cost memory.
constexpr int NamedHandleCount = 8;
constexpr int FreeSlot = 0;  // handle 0 is standard input, never named here
struct NamedHandle {
    int fd;
    char path[HostPathMax];
};
NamedHandle namedHandles[NamedHandleCount];

NamedHandle* NameSlot(int fd) {
    for (NamedHandle& slot : namedHandles)
        if (slot.fd == fd) return &slot;
    return nullptr;
}

}  // namespace

bool HandleIsTerminal(int fd) {
    if (fd < 0 || fd >= CachedHandles) return isatty(fd) == 1;
    if (terminalKnown[fd] == 0) terminalKnown[fd] = isatty(fd) == 1 ? 1 : 2;
    return terminalKnown[fd] == 1;
}

void ForgetHandle(int fd) {
    if (fd >= 0 && fd < CachedHandles) terminalKnown[fd] = 0;
    if (fd == FreeSlot) return;
    if (NamedHandle* slot = NameSlot(fd)) slot->fd = FreeSlot;
}

void NameHandle(int fd, const char* path) {
    if (fd <= 2) return;  // the standard handles have names of their own
    NamedHandle* slot = NameSlot(fd);
    if (slot == nullptr) slot = NameSlot(FreeSlot);
    if (slot == nullptr) return;
    slot->fd = fd;
    slot->path[AppendBytes(slot->path, 0, sizeof slot->path - 1, Lit(path))] = '\0';
}

const char* HandleName(int fd) {
    static const char* const standardNames[] = {"standard input", "standard output", "standard error"};
    if (fd >= 0 && fd <= 2) return standardNames[fd];
    if (const NamedHandle* slot = NameSlot(fd)) return slot->path;
    static char number[24] = "handle ";
    constexpr int prefix = 7;
    number[prefix + DecimalDigits(fd, number + prefix)] = '\0';
    return number;
}

int WriteAllBytes(int fd, const char* bytes, long count, long& done) {
    done = 0;
    while (done < count) {
        ssize_t n = write(fd, bytes + done, static_cast<size_t>(count - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd wait{fd, POLLOUT, 0};
            poll(&wait, 1, -1);
            continue;
        }
        return n < 0 ? errno : ENOSPC;
    }
    return 0;
}

// ---- directory reading ----
// Reading a host directory's entry names into a fixed buffer, so that name
// lookup and directory search take no heap memory (opendir would).
bool OpenHostDirectory(const char* path, HostDirectory& dir) {
    dir.position = dir.filled = 0;
    dir.fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return dir.fd >= 0;
}

const char* NextHostName(HostDirectory& dir) {
    if (dir.position >= dir.filled) {
        ssize_t n;
        while ((n = getdents64(dir.fd, dir.buffer, sizeof dir.buffer)) < 0 && errno == EINTR) {
        }
        if (n <= 0) return nullptr;
        dir.filled = static_cast<int>(n);
        dir.position = 0;
    }
    const auto* entry = reinterpret_cast<const struct dirent64*>(dir.buffer + dir.position);
    dir.position += entry->d_reclen;
    dir.type = entry->d_type;
    return entry->d_name;
}

void CloseHostDirectory(HostDirectory& dir) {
    if (dir.fd >= 0) close(dir.fd);
    dir.fd = -1;
}

// ---- PATH search ----
// A command name looked up on PATH, as a shell finds it: argument 0 of a
// program started by name, a COMSPEC without a directory part, the shipped
// interpreter when none lies beside the program.
bool IsProgramFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

bool FindOnPath(const char* name, char* out) {
    const char* search = std::getenv("PATH");
    if (search == nullptr || name[0] == '\0') return false;
    for (const char* dir = search;; ++dir) {
        const char* end = std::strchr(dir, ':');
        int length = end != nullptr ? static_cast<int>(end - dir) : static_cast<int>(std::strlen(dir));
        // An empty entry is the working directory.
        bool cut = false;
        int n = AppendBytes(out, 0, HostPathMax - 1, length == 0 ? Lit(".") : Text{dir, length}, cut);
        n = AppendBytes(out, n, HostPathMax - 1, Lit("/"), cut);
        out[AppendBytes(out, n, HostPathMax - 1, Lit(name), cut)] = '\0';
        if (!cut && IsProgramFile(out)) return true;
        if (end == nullptr) return false;
        dir = end;
    }
}

// ---- calls a port must look at ----
// The directory reading above uses getdents64, which only Linux has (a BSD
// port reads with getdirentries, macOS with readdir); the start room reads
// /proc/self/exe.
int PipeClosedOnExec(int ends[2], int flags) { return pipe2(ends, O_CLOEXEC | flags); }
