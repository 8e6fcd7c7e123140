// What the host knows of a handle, for everything the platform writes:
// whether it is a terminal (asked once per handle), the path it was opened
// under (for the line that names a failure) and writing all of a block to it. Apart from the file services so that another file service
// (the fuzz build's files in memory) can take their place.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "numbers.h"
#include "platform_handles.h"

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
    size_t length = std::strlen(path);
    if (length >= sizeof slot->path) length = sizeof slot->path - 1;
    std::memcpy(slot->path, path, length);
    slot->path[length] = '\0';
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
