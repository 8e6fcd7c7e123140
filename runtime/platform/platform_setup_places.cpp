// Where a Linux install keeps a program's setup file: the user's own place
// ($XDG_CONFIG_HOME, by default ~/.config) before the system's (/etc), each
// in the directory the build names for the package (KV_SETUP_DIRECTORY).
// The places are host paths, held whole.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

char placeText[SetupPlacesMax][HostPathMax];

// Appends "<directory><below>/<package>/<name>" to places when it is a whole
// host path; returns the new count.
int AddPlace(Text* places, int count, const char* directory, const char* below, Text fileName) {
    char* path = placeText[count];
    constexpr int room = HostPathMax - 1;
    int n = AppendBytes(path, 0, room, Lit(directory));
    n = AppendBytes(path, n, room, Lit(below));
    n = AppendBytes(path, n, room, Lit("/" KV_SETUP_DIRECTORY "/"));
    n = AppendBytes(path, n, room, fileName);
    size_t whole = std::strlen(directory) + std::strlen(below) + std::strlen("/" KV_SETUP_DIRECTORY "/");
    whole += static_cast<size_t>(fileName.length);
    if (whole > static_cast<size_t>(room)) return count;
    path[n] = '\0';
    places[count] = Text{path, n};
    return count + 1;
}

}  // namespace

int SetupPlaces(Text fileName, Text (&places)[SetupPlacesMax]) {
    int count = 0;
    // A relative XDG_CONFIG_HOME is no place: the default then holds.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config != nullptr && config[0] == '/') {
        count = AddPlace(places, count, config, "", fileName);
    } else if (home != nullptr && home[0] != '\0') {
        count = AddPlace(places, count, home, "/.config", fileName);
    }
    return AddPlace(places, count, "/etc", "", fileName);
}

bool InUnsearchableDirectory(Text hostPath) {
    static char path[HostPathMax];
    if (hostPath.length <= 0 || hostPath.length >= HostPathMax) return false;
    std::memcpy(path, hostPath.data, static_cast<size_t>(hostPath.length));
    path[hostPath.length] = '\0';
    struct stat info;
    return stat(path, &info) != 0 && errno == EACCES;
}
