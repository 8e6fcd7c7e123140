// Reading a host directory's entry names into a fixed buffer, so that name
// lookup and directory search take no heap memory (opendir would).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform_directory.h"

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
