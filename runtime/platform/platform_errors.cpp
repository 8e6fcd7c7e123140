// Host errors as DOS error codes: one table, the nearest DOS code for each.
#include <cerrno>

#include "platform_internal.h"

namespace {

struct ErrorPair {
    int host;
    uint16_t dos;
};

constexpr ErrorPair errorTable[] = {
    {ENOENT, 2},         // file not found
    {ENOTDIR, 3},        // path not found: a name passes through a file
    {ENAMETOOLONG, 3},   // path not found: no such name can exist
    {ELOOP, 3},          // path not found: the links on the way never end
    {EMFILE, 4},         // too many open files
    {ENFILE, 4},
    {EACCES, 5},         // access denied
    {EPERM, 5},
    {EISDIR, 5},         // a directory opened as a file
    {ETXTBSY, 5},        // a running program opened for writing
    {EEXIST, 5},
    {EBADF, 6},          // invalid handle
    {ENOMEM, 8},         // not enough memory
    {EINVAL, 1},         // function not valid for this handle (a bad seek)
    {EXDEV, 17},         // not the same device
    {EPIPE, 109},        // broken pipe
    {EROFS, 150},        // critical error 0: write-protected
    {ENXIO, 152},        // critical error 2: drive (device) not ready
    {ENODEV, 152},
    {ENOSPC, 160},       // critical error 10: write fault (a full device)
    {EFBIG, 160},
    {EIO, 162},          // critical error 12: general failure
};

}  // namespace

uint16_t DosCodeFromErrno(int hostError) {
    for (const ErrorPair& pair : errorTable)
        if (pair.host == hostError) return pair.dos;
    return 162;  // any other host failure: general failure
}
