// The floors under the programs' work, for make bench to time beside them:
// what the host's reads and writes cost before a program does its own.
//
//   floor read LIST         DESCFIND's list read as its fills read it (fills
//                           of 32768 bytes from the host's read-ahead), nothing
//                           else
//   floor marks LIST        the same, each fill marked by the chosen form and
//                           its CRs met one by one: the least a line walk needs
//   floor list USERS SIZE   USERLIST's user file read in its blocks of 122880
//                           bytes, and SIZE bytes written to standard output in
//                           its blocks of 65535: a list's bytes, no line built
//   floor names DIR         the directory's entries read as a directory search
//                           reads them, no name looked at: the host's part of
//                           DESCFIND's scan
//
// Exit code 0, 1 when a file cannot be read or written; nothing is shown.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "line_ends.h"
#include "platform.h"
#include "platform_host.h"

namespace {

constexpr uint16_t FillSize = 32768;
constexpr uint32_t BlockSize = 122880;
constexpr uint16_t WriteSize = 65535;
char Buffer[BlockSize];
uint64_t Marks[MarkWordsMax];
volatile int64_t Sink;  // the count, kept so the marks are not left out

int32_t OpenOrNone(const char* path) {
    int32_t handle = -1;
    if (DosOpen(Text{path, static_cast<int>(std::strlen(path))}, AccessReadOnly, handle) != 0) return -1;
    return handle;
}

int ReadList(const char* path, bool marks) {
    int32_t handle = OpenOrNone(path);
    if (handle < 0) return 1;
    int64_t count = 0;
    for (;;) {
        uint16_t delivered = 0;
        const char* fill = nullptr;
        if (DosReadInPlace(handle, Buffer, FillSize, fill, delivered) != 0) return 1;
        if (delivered == 0) break;
        if (!marks) continue;
        int end = MarkStops(fill, delivered, Marks);
        for (int k = 0; k < (end + 63) / 64; ++k) {
            for (uint64_t bits = Marks[k]; bits != 0; bits &= bits - 1) ++count;  // one step per CR
        }
    }
    Sink = count;
    DosClose(handle);
    return 0;
}

int ReadUsersWriteList(const char* path, long size) {
    int32_t handle = OpenOrNone(path);
    if (handle < 0) return 1;
    for (;;) {
        uint32_t delivered = 0;
        if (DosReadBlock(handle, Buffer, BlockSize, delivered) != 0) return 1;
        if (delivered == 0) break;
    }
    DosClose(handle);
    std::memset(Buffer, 'x', WriteSize);
    for (long left = size; left > 0; left -= WriteSize) {
        uint16_t count = static_cast<uint16_t>(left < WriteSize ? left : WriteSize);
        uint16_t taken = 0;
        if (DosWrite(1, Buffer, count, taken) != 0 || taken != count) return 1;
    }
    return 0;
}

HostDirectory Directory;

int ReadNames(const char* path) {
    if (!OpenHostDirectory(path, Directory)) return 1;
    int64_t count = 0;
    while (NextHostName(Directory) != nullptr) ++count;
    CloseHostDirectory(Directory);
    Sink = count;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) return ReadList(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "marks") == 0) return ReadList(argv[2], true);
    if (argc == 4 && std::strcmp(argv[1], "list") == 0) return ReadUsersWriteList(argv[2], std::atol(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "names") == 0) return ReadNames(argv[2]);
    return 2;
}
