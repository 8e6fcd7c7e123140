// DOS names to host paths: "\" to "/", a drive letter through DOSDRIVE_X,
// and each component that does not exist as written looked up among its
// directory's entries without regard to letter case (an exact match always
// wins; among several matches the first in byte order is taken).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos_errors.h"
#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_names.h"

namespace {

// A path that cannot be, noted for the line that names the failure.
uint16_t PathNotFound(const char* object, int hostError) {
    NoteHostFailure(Lit(object), hostError, ErrorPathNotFound);
    return ErrorPathNotFound;
}

uint16_t DriveNotFound(Text dosName, char letter) {
    char words[64];
    if (letter >= 'A' && letter <= 'Z') {
        std::snprintf(words, sizeof words, "drive %c: has no DOSDRIVE_%c variable", letter, letter);
    } else {
        std::snprintf(words, sizeof words, "no such drive");
    }
    NoteFailure(dosName, Lit(words), ErrorPathNotFound);
    return ErrorPathNotFound;
}

// Copies the name into out: "\" to "/", cut at a NUL byte, the drive
// replaced by its directory. Returns 0 or 3.
uint16_t ApplyDriveAndSlashes(Text dosName, char* out) {
    Text whole = UpToNul(dosName);
    const char* name = whole.data;
    int length = whole.length;
    int used = 0;
    if (length >= 2 && name[1] == ':') {
        char letter = UpperChar(name[0]);
        if (letter < 'A' || letter > 'Z') return DriveNotFound(Text{name, length}, letter);
        char variable[] = "DOSDRIVE_X";
        variable[9] = letter;
        const char* directory = std::getenv(variable);
        if (directory == nullptr || directory[0] == '\0') return DriveNotFound(Text{name, length}, letter);
        used = static_cast<int>(std::strlen(directory));
        if (used >= HostPathMax - 2) return PathNotFound(directory, ENAMETOOLONG);
        std::memcpy(out, directory, static_cast<size_t>(used));
        name += 2;
        length -= 2;
        bool rooted = length > 0 && (name[0] == '\\' || name[0] == '/');
        if (!rooted && length > 0 && out[used - 1] != '/') out[used++] = '/';
    }
    if (used + length >= HostPathMax) {
        out[used] = '\0';
        return PathNotFound(out, ENAMETOOLONG);
    }
    for (int i = 0; i < length; ++i) out[used++] = name[i] == '\\' ? '/' : name[i];
    out[used] = '\0';
    return 0;
}

// The component out[start, end) does not exist as written: replaces it by
// the first entry in byte order of its directory that matches ignoring case.
bool FindCaseMatch(char* out, int start, int end) {
    char saved = out[start];
    out[start] = '\0';
    static HostDirectory dir;  // off the stack
    bool opened = OpenHostDirectory(start > 0 ? out : ".", dir);
    out[start] = saved;
    if (!opened) return false;
    char best[256];
    bool found = false;
    int length = end - start;
    while (const char* name = NextHostName(dir)) {
        if (!SameIgnoringCase(Text{out + start, length}, Lit(name))) continue;
        if (!found || std::strcmp(name, best) < 0) {
            std::strcpy(best, name);
            found = true;
        }
    }
    CloseHostDirectory(dir);
    if (found) std::memcpy(out + start, best, static_cast<size_t>(length));
    return found;
}

bool OnlySlashesFrom(const char* out, int position) {
    while (out[position] == '/') ++position;
    return out[position] == '\0';
}

// Resolves the components that end at or before stop, one at a time.
uint16_t ResolveComponents(char* out, int stop) {
    int start = 0;
    while (start < stop) {
        if (out[start] == '/') {
            ++start;
            continue;
        }
        int end = start;
        while (end < stop && out[end] != '/') ++end;
        char keep = out[end];
        out[end] = '\0';
        struct stat info;
        int result = lstat(out, &info);
        int failure = errno;
        out[end] = keep;
        if (result != 0) {
            if (failure == ENOTDIR) return PathNotFound(out, ENOTDIR);
            if (failure != ENOENT) return 0;  // the host reports it when the name is used
            if (!FindCaseMatch(out, start, end)) return OnlySlashesFrom(out, end) ? 0 : PathNotFound(out, ENOENT);
        }
        start = end;
    }
    return 0;
}

}  // namespace

namespace {

// Looks up the letter case of the components of out that do not exist as
// written, up to the last one when resolveLast.
uint16_t ResolveCase(char* out, bool resolveLast) {
    int stop = static_cast<int>(std::strlen(out));
    if (!resolveLast) {
        const char* slash = std::strrchr(out, '/');
        stop = slash ? static_cast<int>(slash - out) : 0;
    }
    char keep = out[stop];
    out[stop] = '\0';
    struct stat info;
    bool asWritten = stop == 0 || lstat(out, &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
    out[stop] = keep;
    if (asWritten) return 0;
    return ResolveComponents(out, stop);
}

}  // namespace

uint16_t ResolveHostPath(HostPath path, bool resolveLast, char* out) {
    bool cut = false;
    out[AppendBytes(out, 0, HostPathMax - 1, UpToNul(path.View()), cut)] = '\0';
    return cut ? PathNotFound(out, ENAMETOOLONG) : ResolveCase(out, resolveLast);
}

uint16_t TranslateName(Text dosName, bool resolveLast, char* out) {
    // The host path the name becomes is whole in out already (shorter than
    // HostPathMax, no NUL inside): only its letter case is left to resolve.
    uint16_t code = ApplyDriveAndSlashes(dosName, out);
    if (code != 0) return code;
    return ResolveCase(out, resolveLast);
}

bool NameExists(Text name) {
    static char path[HostPathMax];  // off the stack
    struct stat info;
    return TranslateName(name, true, path) == 0 && stat(path, &info) == 0;
}

Text CutDosPath(Text path) {
    SayCutPath(path, DosPathMax);
    return Text{path.data, path.length > DosPathMax ? DosPathMax : path.length};
}

Text NameToBind(Text name) { return CutDosPath(UpToNul(name)); }
