// kvcommand: the command interpreter for POSIX hosts that ATCLOCK starts
// through COMSPEC. It understands the one form ATCLOCK uses,
//     kvcommand /C command [arguments...]
// joins the command and its arguments with single blanks, as the command
// tail carried them, and runs that line with /bin/sh -c; the shell's exit
// status is its own. A host tool, so it calls the C library directly.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// KV_PRODUCT_NAME and KV_VERSION, which the answer names, are given by the
// build (CMakeLists.txt: KV_PRODUCT_DEFINES).

namespace {

const char* const SynopsisText =
    "Usage: kvcommand /C COMMAND [ARGUMENTS...]\n"
    "Runs COMMAND with its arguments, joined by blanks, with /bin/sh -c: the\n"
    "command interpreter that atclock starts through COMSPEC.\n"
    "  -h, --help show this text\n"
    "  --version  show the version\n";
const char* const VersionText = "kvcommand (" KV_PRODUCT_NAME ") " KV_VERSION "\n";

// "--help" (or "-h") or "--version" as the only argument: the answer on standard
// output, checked to the close, and the end.
[[noreturn]] void Answer(const char* text) {
    bool written = std::fputs(text, stdout) >= 0;
    if (std::fclose(stdout) == 0 && written) std::exit(0);
    std::fprintf(stderr, "kvcommand: standard output: %s\n", std::strerror(errno));
    std::exit(1);
}

// The longest argument Linux hands to a program.
constexpr size_t CommandLineCapacity = 128 * 1024;
char CommandLine[CommandLineCapacity];

bool IsRunSwitch(const char* arg) {
    return arg[0] == '/' && (arg[1] == 'C' || arg[1] == 'c') && arg[2] == '\0';
}

// Joins words with single blanks into CommandLine; false when it is too long.
bool JoinWords(int count, char** words) {
    size_t used = 0;
    for (int i = 0; i < count; ++i) {
        size_t n = std::strlen(words[i]);
        size_t blank = i > 0 ? 1 : 0;
        if (used + blank + n >= CommandLineCapacity) return false;
        if (blank != 0) CommandLine[used++] = ' ';
        std::memcpy(CommandLine + used, words[i], n);
        used += n;
    }
    CommandLine[used] = '\0';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) Answer(SynopsisText);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) Answer(VersionText);
    if (argc < 2 || !IsRunSwitch(argv[1])) {
        std::fputs("Usage: kvcommand /C command [arguments...]\n", stderr);
        return 1;
    }
    if (!JoinWords(argc - 2, argv + 2)) {
        std::fputs("kvcommand: command line too long\n", stderr);
        return 1;
    }
    execl("/bin/sh", "sh", "-c", CommandLine, static_cast<char*>(nullptr));
    std::fprintf(stderr, "kvcommand: cannot run /bin/sh: %s\n", std::strerror(errno));
    return 127;
}
