// Running a child program: the DOS error codes of a failed start and the
// command tail split at blanks (codes 0-32) into exact arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform.h"
#include "scratch_dir.h"
#include "text_view.h"

namespace {

TEST(RunChild, FailedStarts) {
    ScratchDir dir;
    dir.Write("plain.txt", "not a program");
    dir.Write("text.sh", "hello there\n");
    chmod(dir.At("text.sh").c_str(), 0755);
    dir.Write("sub/x", "");
    const struct {
        std::string path;
        uint16_t code;
    } cases[] = {
        {"missing.exe", 2},
        {"nodir\\missing.exe", 3},
        {"plain.txt", 5},   // no execute permission
        {"sub", 5},
        {"TEXT.SH", 11},    // not a program
    };
    for (const auto& c : cases) {
        RunChild(T(dir.path + "/" + c.path), Lit(""));
        EXPECT_EQ(DosError, c.code) << c.path;
    }
}

TEST(RunChild, TailSplitAtBlanks) {
    ScratchDir dir;
    setenv("PROBE_MODE", "argv", 1);
    setenv("PROBE_OUT", dir.At("argv.txt").c_str(), 1);
    const struct {
        std::string tail;
        std::string arguments;
    } cases[] = {
        {" /C KELVANE /BOSS:1", "[/C]\n[KELVANE]\n[/BOSS:1]\n"},
        {"  two   blanks\tand tab ", "[two]\n[blanks]\n[and]\n[tab]\n"},
        {"", ""},
        {" " + std::string(130, 'x'), "[" + std::string(125, 'x') + "]\n"},  // cut to 126
    };
    for (const auto& c : cases) {
        RunChild(Lit(PROBE_BIN), T(c.tail));
        EXPECT_EQ(DosError, 0);
        EXPECT_EQ(dir.Read("argv.txt"), c.arguments) << c.tail;
    }
    unsetenv("PROBE_MODE");
    unsetenv("PROBE_OUT");
}

}  // namespace
