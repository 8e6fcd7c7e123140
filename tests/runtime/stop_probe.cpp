// A tiny program for the error stop and the program end: argument 1 names
// what it does, the others name files. Each way to fail has its own call
// site, so the places in the reports differ: the failing steps are
// functions of their own that no compiler inlines, so none may merge two
// of their checks into one.
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include "heap.h"
#include "line_file.h"
#include "program.h"

namespace {

LineFile other;
LineFile missing;

// Text waiting for standard output and another file, then a failed open.
[[gnu::noinline]] void FailAnOpen(char** argv) {
    WriteText(StandardOutput, Lit("waiting text"));
    BindName(other, Lit(argv[2]));
    CreateForWriting(other);
    WriteText(other, Lit("half a line"));
    BindName(missing, Lit(argv[3]));
    OpenForReading(missing);
    CheckIoError();
}

// A code set by hand, then the check.
[[gnu::noinline]] void StopHere() {
    SetIoError(5);
    CheckIoError();
}

void LimitFileSize(long bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    bool screen = std::strcmp(mode, "stop-screen") == 0;
    StartProgram(argc, argv, screen ? ConsoleUse::Screen : ConsoleUse::Plain);
    if (std::strcmp(mode, "stop") == 0 || screen) {
        FailAnOpen(argv);
    } else if (std::strcmp(mode, "stop-here") == 0) {
        StopHere();
    } else if (std::strcmp(mode, "heap-full") == 0) {
        AllocBlock(60000);
        AllocBlock(40000);
        AllocBlock(60000);
    } else if (std::strcmp(mode, "heap-release") == 0) {
        void* block = AllocBlock(32768);
        ReleaseBlock(block, 32768);
        void* again = AllocBlock(32768);
        if (again != block) EndProgram(1);
        ReleaseBlock(again, 32768);
        ReleaseBlock(again, 32768);
    } else if (std::strcmp(mode, "write") == 0) {
        // argv[2] digits in all, with a file size limit of argv[3] bytes if given
        if (argc > 3) LimitFileSize(std::atol(argv[3]));
        for (long i = std::atol(argv[2]); i > 0; --i) WriteChar(StandardOutput, static_cast<char>('0' + i % 10));
    } else {
        WriteText(StandardOutput, Lit(mode));
        WriteNumber(StandardOutput, argc, 3);
    }
    EndProgram(0);
}
