// The command interpreter from the environment: COMSPEC, or the shipped
// one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform.h"
#include "scratch_dir.h"

namespace {

// COMSPEC unset or empty: the interpreter shipped with the programs, here
// the one on PATH (none lies beside the test program); a COMSPEC set wins.
TEST(CommandInterpreter, ComspecElseTheShippedOne) {
    ScratchDir dir;
    dir.Write("bin/kvcommand", "#!/bin/sh\n");
    chmod(dir.At("bin/kvcommand").c_str(), 0755);
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", dir.At("bin").c_str(), 1);
    const struct {
        const char* comspec;  // nullptr: unset
        std::string value;
    } cases[] = {{nullptr, dir.At("bin/kvcommand")}, {"", dir.At("bin/kvcommand")}, {"/x/kv.com", "/x/kv.com"}};
    for (const auto& c : cases) {
        if (c.comspec == nullptr) unsetenv("COMSPEC");
        else setenv("COMSPEC", c.comspec, 1);
        Text found = CommandInterpreter(Lit("kvcommand"));
        EXPECT_EQ(std::string(found.data, static_cast<size_t>(found.length)), c.value) << (c.comspec ? c.comspec : "unset");
    }
    setenv("PATH", dir.At("nothing").c_str(), 1);
    unsetenv("COMSPEC");
    EXPECT_EQ(CommandInterpreter(Lit("kvcommand")).length, 0) << "no kvcommand anywhere";
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
