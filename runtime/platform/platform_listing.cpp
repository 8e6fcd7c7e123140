// The files a directory search does not show: every regular file of a
// directory by its host name, long names, blanks and lower case included,
// for a report of what the search leaves out. One walk at a time, in the
// order of the host's directory read, with no table: the caller keeps what
// it needs.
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

HostDirectory walked{-1, 0, 0, 0, {}};
char walkedPath[HostPathMax];

// A regular file, as the directory read gives the kind, or as a stat
// (following a link) says where it gives none.
bool IsRegularFile(const char* host, uint8_t hostType) {
    if (hostType == DT_REG) return true;
    if (hostType != DT_UNKNOWN && hostType != DT_LNK) return false;
    struct stat info;
    return fstatat(walked.fd, host, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void FindFirstHostFile(Text directory, HostFileRec& rec) {
    CloseHostDirectory(walked);
    DosError = TranslateName(CutDosPath(directory), true, walkedPath);
    if (DosError != 0) return;
    if (!OpenHostDirectory(walkedPath, walked)) {
        DosError = errno == ENOENT ? uint16_t{ErrorPathNotFound} : DosCodeFromErrno(errno);
        NoteHostFailure(walkedPath, errno, DosError);
        return;
    }
    FindNextHostFile(rec);
}

void FindNextHostFile(HostFileRec& rec) {
    while (walked.fd >= 0) {
        const char* host = NextHostName(walked);
        if (host == nullptr) break;
        if (!IsRegularFile(host, walked.type)) continue;
        Assign(rec.name, Lit(host));
        DosError = 0;
        return;
    }
    CloseHostDirectory(walked);
    DosError = ErrorNoMoreFiles;
}
