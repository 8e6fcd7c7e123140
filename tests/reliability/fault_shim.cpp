// A fault shim for whole program runs, loaded with LD_PRELOAD: it counts the
// program's file operations and makes exactly the Nth one fail.
//
//   KV_FAULT_AT=N        the operation to fail, counting from 1 (0 or unset: none)
//   KV_FAULT_ERRNO=NAME  ENOSPC, EACCES, EIO, ENOENT or a number (default EIO)
//   KV_FAULT_OPS=a,b     which operations count (open, read, write, lseek,
//                        close, ftruncate, fstat, dir); default all of them
//   KV_FAULT_REPORT=path where the counts go (a FaultReport, see fault_report.h)
//   KV_FAULT_TRACE=path  a line per counted operation, for finding one by hand
//   KV_FAULT_STICKY=1    every counted operation from the Nth on fails (a disk
//                        that stays full), not the Nth alone
//   KV_FAULT_SCOPE=files only regular files count, the standard handles only
//                        when they are regular files
//
// Counted: opens of paths outside /proc, /dev and /sys, and the other
// operations on the standard handles 0-2 and on regular files; as "dir", the
// opens of directories and the reading of their entries (getdents64), which
// the directory search and the case-insensitive name lookup use.
// Pipes, terminals other than the standard handles, files in /dev/shm (the
// faked clock's) and the C library's own internals are left alone. The shim takes itself out of LD_PRELOAD at
// start, so a child program (ATCLOCK's command interpreter) runs unchanged.
//
// The shim stands in for the C library's own entry points (open and open64,
// lseek and lseek64, ...), each defined once under its own name: the
// project's 64-bit file offset and time settings, which rename open to
// open64 in the headers, do not apply here. On 32-bit hosts a program built
// with 64-bit times calls fstat as __fstat64_time64, which the shim stands in
// for as well. Its own look at a handle uses statx, the one stat call every
// Linux target has in the same form.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fault_report.h"

namespace {

enum Op { OpOpen, OpRead, OpWrite, OpLseek, OpClose, OpFtruncate, OpFstat, OpDirectory, OpCount };
const char* const OpNames[OpCount] = {"open", "read", "write", "lseek", "close", "ftruncate", "fstat", "dir"};

struct Settings {
    bool ready;
    uint64_t failAt;
    bool sticky;
    bool filesOnly;
    int error;
    bool counts[OpCount];
    FaultReport* report;
    FaultReport local;  // when no report file is named
    int trace;           // -1 without a trace
    dev_t sharedMemory;  // /dev/shm: other preloaded helpers (the faked clock) keep files there
};
Settings settings;

int ErrorByName(const char* name) {
    if (name == nullptr || *name == 0) return EIO;
    if (std::strcmp(name, "ENOSPC") == 0) return ENOSPC;
    if (std::strcmp(name, "EACCES") == 0) return EACCES;
    if (std::strcmp(name, "EIO") == 0) return EIO;
    if (std::strcmp(name, "ENOENT") == 0) return ENOENT;
    if (std::strcmp(name, "EPERM") == 0) return EPERM;
    if (std::strcmp(name, "EBADF") == 0) return EBADF;
    if (std::strcmp(name, "EINTR") == 0) return EINTR;
    return std::atoi(name);
}

// The report lives in a shared mapping of its file: written as it counts.
FaultReport* MapReport(const char* path) {
    if (path == nullptr || *path == 0) return nullptr;
    int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd < 0) return nullptr;
    void* area = MAP_FAILED;
    if (syscall(SYS_ftruncate, fd, sizeof(FaultReport)) == 0)
        area = mmap(nullptr, sizeof(FaultReport), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    syscall(SYS_close, fd);
    return area == MAP_FAILED ? nullptr : static_cast<FaultReport*>(area);
}

void Setup() {
    if (settings.ready) return;
    settings.ready = true;
    const char* at = std::getenv("KV_FAULT_AT");
    settings.failAt = at != nullptr ? std::strtoull(at, nullptr, 10) : 0;
    settings.error = ErrorByName(std::getenv("KV_FAULT_ERRNO"));
    const char* sticky = std::getenv("KV_FAULT_STICKY");
    settings.sticky = sticky != nullptr && std::strcmp(sticky, "1") == 0;
    const char* scope = std::getenv("KV_FAULT_SCOPE");
    settings.filesOnly = scope != nullptr && std::strcmp(scope, "files") == 0;
    const char* ops = std::getenv("KV_FAULT_OPS");
    for (int op = 0; op < OpCount; ++op)
        settings.counts[op] = ops == nullptr || *ops == 0 || std::strstr(ops, OpNames[op]) != nullptr;
    settings.report = MapReport(std::getenv("KV_FAULT_REPORT"));
    if (settings.report == nullptr) settings.report = &settings.local;
    const char* trace = std::getenv("KV_FAULT_TRACE");
    settings.trace = trace == nullptr || *trace == 0
                         ? -1
                         : static_cast<int>(syscall(SYS_openat, AT_FDCWD, trace,
                                                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    struct statx shm;
    settings.sharedMemory = syscall(SYS_statx, AT_FDCWD, "/dev/shm", 0, STATX_TYPE, &shm) == 0
                                ? makedev(shm.stx_dev_major, shm.stx_dev_minor)
                                : static_cast<dev_t>(-1);
    std::memset(settings.report, 0, sizeof(FaultReport));
}

__attribute__((constructor)) void AtLoad() {
    Setup();
    unsetenv("LD_PRELOAD");  // children run without the shim
}

bool CountedHandle(int fd) {
    Setup();
    if (fd >= 0 && fd <= 2 && !settings.filesOnly) return true;
    struct statx info;
    return syscall(SYS_statx, fd, "", AT_EMPTY_PATH, STATX_TYPE, &info) == 0 && S_ISREG(info.stx_mode) &&
           makedev(info.stx_dev_major, info.stx_dev_minor) != settings.sharedMemory;
}

bool CountedPath(const char* path) {
    if (path == nullptr) return false;
    return std::strncmp(path, "/proc/", 6) != 0 && std::strncmp(path, "/dev/", 5) != 0 &&
           std::strncmp(path, "/sys/", 5) != 0;
}

// Opens with O_DIRECTORY count as directory operations.
Op OpenKind(int flags) { return (flags & O_DIRECTORY) != 0 ? OpDirectory : OpOpen; }

// Counts one operation; true when this is the one to fail (errno is set).
bool Fail(Op op, int fd, const char* path) {
    Setup();
    if (!settings.counts[op]) return false;
    FaultReport* report = settings.report;
    uint64_t n = ++report->seen;
    if (settings.trace >= 0) {
        char line[160];
        int length = path != nullptr ? std::snprintf(line, sizeof line, "%llu %s %s\n", static_cast<unsigned long long>(n), OpNames[op], path)
                                     : std::snprintf(line, sizeof line, "%llu %s handle %d\n", static_cast<unsigned long long>(n), OpNames[op], fd);
        if (length > 0) syscall(SYS_write, settings.trace, line, static_cast<size_t>(length < 160 ? length : 159));
    }
    if (settings.failAt == 0 || n < settings.failAt || (n > settings.failAt && !settings.sticky)) return false;
    if (report->failedAt != 0) {  // a later failure of a sticky fault
        errno = settings.error;
        return true;
    }
    report->failedAt = n;
    std::snprintf(report->failedOp, sizeof report->failedOp, "%s", OpNames[op]);
    if (path != nullptr) {
        std::snprintf(report->detail, sizeof report->detail, "%s", path);
    } else {
        std::snprintf(report->detail, sizeof report->detail, "handle %d", fd);
    }
    errno = settings.error;
    return true;
}

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t ModeArgument(int flags, va_list& rest) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

// An open of a counted file that is to fail now (errno set).
bool FailsOpen(const char* path, int flags) { return CountedPath(path) && Fail(OpenKind(flags), -1, path); }

}  // namespace

extern "C" {

#define KV_REAL(name, type) static auto real = Real<type>(name)

// The mode that follows the flags of an open that may create a file.
#define KV_MODE(flags, mode)                 \
    mode_t mode = 0;                         \
    {                                        \
        va_list rest;                        \
        va_start(rest, flags);               \
        mode = ModeArgument(flags, rest);    \
        va_end(rest);                        \
    }

int open(const char* path, int flags, ...) {
    KV_MODE(flags, mode);
    KV_REAL("open", int (*)(const char*, int, ...));
    return FailsOpen(path, flags) ? -1 : real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    KV_MODE(flags, mode);
    KV_REAL("open64", int (*)(const char*, int, ...));
    return FailsOpen(path, flags) ? -1 : real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    KV_MODE(flags, mode);
    KV_REAL("openat", int (*)(int, const char*, int, ...));
    return FailsOpen(path, flags) ? -1 : real(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    KV_MODE(flags, mode);
    KV_REAL("openat64", int (*)(int, const char*, int, ...));
    return FailsOpen(path, flags) ? -1 : real(dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    KV_REAL("creat", int (*)(const char*, mode_t));
    if (CountedPath(path) && Fail(OpOpen, -1, path)) return -1;
    return real(path, mode);
}

int creat64(const char* path, mode_t mode) {
    KV_REAL("creat64", int (*)(const char*, mode_t));
    if (CountedPath(path) && Fail(OpOpen, -1, path)) return -1;
    return real(path, mode);
}

ssize_t read(int fd, void* buffer, size_t count) {
    KV_REAL("read", ssize_t (*)(int, void*, size_t));
    if (CountedHandle(fd) && Fail(OpRead, fd, nullptr)) return -1;
    return real(fd, buffer, count);
}

ssize_t write(int fd, const void* bytes, size_t count) {
    KV_REAL("write", ssize_t (*)(int, const void*, size_t));
    if (CountedHandle(fd) && Fail(OpWrite, fd, nullptr)) return -1;
    return real(fd, bytes, count);
}

off_t lseek(int fd, off_t offset, int whence) {
    KV_REAL("lseek", off_t (*)(int, off_t, int));
    if (CountedHandle(fd) && Fail(OpLseek, fd, nullptr)) return -1;
    return real(fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence) {
    KV_REAL("lseek64", off64_t (*)(int, off64_t, int));
    if (CountedHandle(fd) && Fail(OpLseek, fd, nullptr)) return -1;
    return real(fd, offset, whence);
}

// A failed close still releases the handle, as the host does.
int close(int fd) {
    KV_REAL("close", int (*)(int));
    if (CountedHandle(fd) && Fail(OpClose, fd, nullptr)) {
        int error = errno;
        real(fd);
        errno = error;
        return -1;
    }
    return real(fd);
}

int ftruncate(int fd, off_t length) {
    KV_REAL("ftruncate", int (*)(int, off_t));
    if (CountedHandle(fd) && Fail(OpFtruncate, fd, nullptr)) return -1;
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
    KV_REAL("ftruncate64", int (*)(int, off64_t));
    if (CountedHandle(fd) && Fail(OpFtruncate, fd, nullptr)) return -1;
    return real(fd, length);
}

int fstat(int fd, struct stat* info) {
    KV_REAL("fstat", int (*)(int, struct stat*));
    if (CountedHandle(fd) && Fail(OpFstat, fd, nullptr)) return -1;
    return real(fd, info);
}

int fstat64(int fd, struct stat64* info) {
    KV_REAL("fstat64", int (*)(int, struct stat64*));
    if (CountedHandle(fd) && Fail(OpFstat, fd, nullptr)) return -1;
    return real(fd, info);
}

#if __TIMESIZE == 32
// fstat of a program built with 64-bit times on a 32-bit host (armhf).
int __fstat64_time64(int fd, void* info) {
    KV_REAL("__fstat64_time64", int (*)(int, void*));
    if (CountedHandle(fd) && Fail(OpFstat, fd, nullptr)) return -1;
    return real(fd, info);
}
#endif

ssize_t getdents64(int fd, void* entries, size_t size) {
    KV_REAL("getdents64", ssize_t (*)(int, void*, size_t));
    if (Fail(OpDirectory, fd, nullptr)) return -1;
    return real(fd, entries, size);
}

}  // extern "C"
