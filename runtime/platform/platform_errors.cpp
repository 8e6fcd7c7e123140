// Host errors as DOS error codes: one table, the nearest DOS code for each;
// and DosError, which the directory search and the child start set.
#include <cerrno>

#include "dos_errors.h"
#include "platform.h"
#include "platform_errors.h"

// Here, with the codes it holds, so that the search and the child start
// share it without reaching into each other or into the start.
uint16_t DosError = 0;

namespace {

struct ErrorPair {
    int host;
    uint16_t dos;
};

constexpr ErrorPair errorTable[] = {
    {ENOENT, ErrorFileNotFound},
    {ENOTDIR, ErrorPathNotFound},         // path not found: a name passes through a file
    {ENAMETOOLONG, ErrorPathNotFound},    // path not found: no such name can exist
    {ELOOP, ErrorPathNotFound},           // path not found: the links on the way never end
    {EMFILE, ErrorTooManyOpenFiles},
    {ENFILE, ErrorTooManyOpenFiles},
    {EACCES, ErrorAccessDenied},
    {EPERM, ErrorAccessDenied},
    {EISDIR, ErrorAccessDenied},          // a directory opened as a file
    {ETXTBSY, ErrorAccessDenied},         // a running program opened for writing
    {EEXIST, ErrorAccessDenied},
    {EBADF, ErrorInvalidHandle},
    {ENOMEM, ErrorNotEnoughMemory},
    {EINVAL, ErrorInvalidFunction},       // function not valid for this handle (a bad seek)
    {EXDEV, ErrorNotSameDevice},
    {EPIPE, ErrorBrokenPipe},
    {EROFS, ErrorWriteProtected},         // critical error 0: write-protected
    {ENXIO, ErrorDriveNotReady},          // critical error 2: drive (device) not ready
    {ENODEV, ErrorDriveNotReady},
    {ENOSPC, ErrorWriteFault},            // critical error 10: write fault (a full device)
    {EFBIG, ErrorWriteFault},
    {EIO, ErrorGeneralFailure},           // critical error 12: general failure
};

}  // namespace

uint16_t DosCodeFromErrno(int hostError) {
    for (const ErrorPair& pair : errorTable)
        if (pair.host == hostError) return pair.dos;
    return ErrorGeneralFailure;  // any other host failure: general failure
}
