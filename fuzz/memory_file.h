// A file in memory for the fuzz targets: made once, refilled for every
// input, and opened by the runtime under its /proc name like any file, so
// each open starts at offset 0.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct MemoryFile {
    int fd;
    char name[40];  // /proc/self/fd/N
};

inline MemoryFile MakeMemoryFile(const char* label) {
    MemoryFile file;
    file.fd = memfd_create(label, 0);
    if (file.fd < 0) std::abort();
    std::snprintf(file.name, sizeof file.name, "/proc/self/fd/%d", file.fd);
    return file;
}

inline void Put(const MemoryFile& file, const std::string& bytes) {
    if (ftruncate(file.fd, 0) != 0 ||
        pwrite(file.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
}

inline std::string Contents(const MemoryFile& file) {
    std::string bytes;
    char chunk[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(file.fd, chunk, sizeof chunk, at)) > 0; at += n) {
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}
