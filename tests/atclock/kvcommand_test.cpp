// kvcommand, the command interpreter for POSIX hosts: "/C" and a command
// line run by /bin/sh -c with the shell's exit status; anything else is
// answered with its usage line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exitCode;
};

const std::string Usage = "Usage: kvcommand /C command [arguments...]\n";

const Case Cases[] = {
    {{"/C", "printf", "%s-", "a", "b"}, "a-b-", "", 0},
    {{"/c", "echo", "lower", "case"}, "lower case\n", "", 0},  // the switch in either case
    {{"/C", "printf '%s|' \"two words\"", "x"}, "two words|x|", "", 0},  // the shell reads the joined line
    {{"/C", "exit", "42"}, "", "", 42},
    {{"/C"}, "", "", 0},  // an empty command line
    {{}, "", Usage, 1},
    {{"echo", "hi"}, "", Usage, 1},
    {{"/K", "echo"}, "", Usage, 1},
    {{"/Cecho"}, "", Usage, 1},
};

TEST(Kvcommand, Table) {
    for (const Case& c : Cases) {
        Ending r = RunProgram(KVCOMMAND_BIN, c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << shown;
        EXPECT_EQ(r.out, c.out) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
    }
}

}  // namespace
