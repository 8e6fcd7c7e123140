// A command name looked up on PATH, as a shell finds it: argument 0 of a
// program started by name, and a COMSPEC without a directory part; and the
// command interpreter a packaged install puts beside the programs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform_path_search.h"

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
        int n = length == 0 ? std::snprintf(out, HostPathMax, "./%s", name)
                            : std::snprintf(out, HostPathMax, "%.*s/%s", length, dir, name);
        if (n < HostPathMax && IsProgramFile(out)) return true;
        if (end == nullptr) return false;
        dir = end;
    }
}

bool FindShippedProgram(const char* name, char* out) {
    // The running program file itself, wherever a link to it was started from.
    ssize_t length = readlink("/proc/self/exe", out, HostPathMax - 1);
    if (length > 0) {
        out[length] = '\0';
        char* slash = std::strrchr(out, '/');
        if (slash != nullptr && (slash - out) + 1 + std::strlen(name) < static_cast<size_t>(HostPathMax)) {
            std::strcpy(slash + 1, name);
            if (IsProgramFile(out)) return true;
        }
    }
    return FindOnPath(name, out);
}
