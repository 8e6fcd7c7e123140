// A tiny program for the short-write test of line_file_test.cpp: fills
// FULL.TXT in a directory with lines of 10 bytes until the disk is full, then
// closes it. Arguments: "limit" or "small", a byte count, the number of
// lines, the directory. With "limit" the process may write only that many
// bytes; with "small" the directory gets a file system of that size of its
// own, in a mount namespace of the probe's own, where the host allows it.
// Exits with the pending code after the close, WrongSize when the file then
// holds another size than the last argument, or Skipped.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "line_file.h"

namespace {

constexpr int Skipped = 77;
constexpr int WrongSize = 250;

void LimitFileSize(long bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
}

bool MountSmallDisk(const std::string& directory, long bytes) {
    std::string options = "size=" + std::to_string(bytes);
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    long bytes = std::atol(argv[2]);
    int lines = std::atoi(argv[3]);
    std::string directory = argv[4];
    long fileBytes = std::atol(argv[5]);
    if (std::strcmp(argv[1], "limit") == 0) {
        LimitFileSize(bytes);
    } else if (!MountSmallDisk(directory, bytes)) {
        return Skipped;
    }
    std::string name = directory + "/FULL.TXT";
    LineFile file{};
    BindName(file, Lit(name.c_str()));
    CreateForWriting(file);
    for (int i = 0; i < lines; ++i) {
        WriteText(file, Lit("abcdefgh"));
        EndLine(file);
    }
    CloseLineFile(file);
    struct stat status {};
    stat(name.c_str(), &status);
    if (file.state != FileState::Closed || status.st_size != fileBytes) return WrongSize;
    return PendingIoError;
}
