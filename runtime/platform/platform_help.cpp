// The two questions every Linux program answers, asked as the only
// argument: "--help" or "-h" (the synopsis) and "--version". The answer is Linux
// text on standard output, before the program shows or opens anything.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_errors.h"
#include "platform_handles.h"
#include "platform_invocation.h"

// KV_VERSION, the version the answer names, is given by the build: the
// project's version in CMakeLists.txt.

namespace {

// Writes the text; a failed write names itself on standard error and its
// DOS code is the exit code, as for any failed write of standard output.
[[noreturn]] void AnswerWith(const char* text) {
    long written = 0;
    int failure = WriteAllBytes(STDOUT_FILENO, text, static_cast<long>(std::strlen(text)), written);
    if (failure == 0) HostExit(0);
    uint16_t code = DosCodeFromErrno(failure);
    NoteHandleFailure(STDOUT_FILENO, failure, code);
    ReportFailure(code);
    HostExit(static_cast<uint8_t>(code));
}

}  // namespace

void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* synopsis) {
    if (argc != 2 || argv[1] == nullptr) return;
    bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    if (!help && std::strcmp(argv[1], "--version") != 0) return;
    RecordProgramName(argc, argv);
    if (help) AnswerWith(synopsis);
    static char version[128];
    std::snprintf(version, sizeof version, "%s (Kelvane utilities) %s\n", name, KV_VERSION);
    AnswerWith(version);
}
