// The directory's listing, the files a directory search does not show:
// every regular file of a directory by its host name, long names, blanks
// and lower case included, for a report of what the search leaves out. One
// listing at a time, in the order of the host's directory read, with no
// table: the caller keeps what it needs.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "dos_errors.h"
#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_names.h"

namespace {

HostDirectory listed{-1, 0, 0, 0, {}};
char listedPath[HostPathMax];

// A regular file, as the directory read gives the kind, or as a stat
// (following a link) says where it gives none.
bool IsRegularFile(const char* host, uint8_t hostType) {
    if (hostType == DT_REG) return true;
    if (hostType != DT_UNKNOWN && hostType != DT_LNK) return false;
    struct stat info;
    return fstatat(listed.fd, host, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void ListFirstFile(Text directory, ListedFile& rec) {
    CloseHostDirectory(listed);
    DosError = TranslateName(CutDosPath(directory), true, listedPath);
    if (DosError != 0) return;
    if (!OpenHostDirectory(listedPath, listed)) {
        DosError = errno == ENOENT ? uint16_t{ErrorPathNotFound} : DosCodeFromErrno(errno);
        NoteHostFailure(Lit(listedPath), errno, DosError);
        return;
    }
    ListNextFile(rec);
}

void ListNextFile(ListedFile& rec) {
    while (listed.fd >= 0) {
        const char* host = NextHostName(listed);
        if (host == nullptr) break;
        if (!IsRegularFile(host, listed.type)) continue;
        Assign(rec.name, Lit(host));
        DosError = 0;
        return;
    }
    CloseHostDirectory(listed);
    DosError = ErrorNoMoreFiles;
}
