// What the host knows of a handle, for everything the platform writes:
// whether it is a terminal (asked once per handle) and writing all of a
// block to it. Apart from the file services so that another file service
// (the fuzz build's files in memory) can take their place.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform_internal.h"

namespace {

// Per handle: 0 not known yet, 1 a terminal, 2 not a terminal.
constexpr int CachedHandles = 256;
uint8_t terminalKnown[CachedHandles];

}  // namespace

bool HandleIsTerminal(int fd) {
    if (fd < 0 || fd >= CachedHandles) return isatty(fd) == 1;
    if (terminalKnown[fd] == 0) terminalKnown[fd] = isatty(fd) == 1 ? 1 : 2;
    return terminalKnown[fd] == 1;
}

void ForgetHandle(int fd) {
    if (fd >= 0 && fd < CachedHandles) terminalKnown[fd] = 0;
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
