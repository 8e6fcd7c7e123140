// The command interpreter from the environment: COMSPEC, or the shipped
// one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform.h"
#include "scratch_dir.h"
#include "text_view.h"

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
        Text found = CommandInterpreter(Lit("kvcommand")).name;
        EXPECT_EQ(std::string(found.data, static_cast<size_t>(found.length)), c.value) << (c.comspec ? c.comspec : "unset");
    }
    setenv("PATH", dir.At("nothing").c_str(), 1);
    unsetenv("COMSPEC");
    EXPECT_EQ(CommandInterpreter(Lit("kvcommand")).name.length, 0) << "no kvcommand anywhere";
    setenv("PATH", path.c_str(), 1);
}

// The interpreter's kind is the platform's to decide: a COMSPEC that names
// a host file is a host path (started whole); any other COMSPEC is a DOS
// path, translated and cut at each start. (The shipped interpreter is a host
// path too: ATCLOCK's runs start it.)
TEST(CommandInterpreter, TheKindComesWithIt) {
    const struct {
        const char* comspec;
        bool hostPath;
    } cases[] = {{"/x/kv.com", true}, {"C:\\DOS\\COMMAND.COM", false}, {"command.com", false}, {"./kv.com", false}};
    for (const auto& c : cases) {
        setenv("COMSPEC", c.comspec, 1);
        ChildProgram found = CommandInterpreter(Lit("kvcommand"));
        EXPECT_EQ(S(found.name), c.comspec);
        EXPECT_EQ(found.host.data != nullptr, c.hostPath) << c.comspec;
        if (c.hostPath) {
            EXPECT_EQ(S(found.host.View()), c.comspec);
        }
    }
    unsetenv("COMSPEC");
}

}  // namespace
