// A command name looked up on PATH, as a shell finds it: argument 0 of a
// program started by name, and a COMSPEC without a directory part.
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
