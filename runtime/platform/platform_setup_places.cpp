// Where a Linux install keeps a program's setup file: the user's own place
// ($XDG_CONFIG_HOME, by default ~/.config) before the system's (/etc), each
// in a directory named for the utilities.
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

const char* const UtilitiesDirectory = "/kelvane-utils/";

// Appends "<directory><below>/kelvane-utils/<name>" to places when it is a
// whole path that a work string holds; returns the new count.
int AddPlace(WorkString* places, int count, const char* directory, const char* below, Text fileName) {
    WorkString& path = places[count];
    Assign(path, Lit(directory));
    Append(path, Lit(below));
    Append(path, Lit(UtilitiesDirectory));
    Append(path, fileName);
    size_t whole = std::strlen(directory) + std::strlen(below) + std::strlen(UtilitiesDirectory);
    whole += static_cast<size_t>(fileName.length);
    return whole <= static_cast<size_t>(WorkString::Capacity) ? count + 1 : count;
}

}  // namespace

int SetupPlaces(Text fileName, WorkString (&places)[SetupPlacesMax]) {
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
