// Every signal from outside whose default action ends a process, sent to a
// program waiting in a pseudo-terminal: the program writes out its files
// (FILES.BBS keeps its old text and ends in a whole line), puts the terminal
// settings back and ends by that same signal. The fault signals restore the
// terminal and then act as usual. A signal ignored at start stays ignored.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "command_recorder.h"
#include "emulation.h"
#include "program_run.h"
#include "scenarios.h"
#include "scratch_dir.h"

namespace {

enum class Program { Atclock, DescfindReadingTheTerminal, Userlist };

struct SignalCase {
    std::string name;
    Program program;
    int signal;
};

struct NamedSignal {
    const char* name;
    int number;
};

std::vector<NamedSignal> EndSignals() {
    return {{"Usr1", SIGUSR1},     {"Usr2", SIGUSR2},    {"Alrm", SIGALRM},     {"Vtalrm", SIGVTALRM},
            {"Prof", SIGPROF},     {"Xcpu", SIGXCPU},    {"Io", SIGIO},         {"Pwr", SIGPWR},
            {"Stkflt", SIGSTKFLT}, {"Rtmin", SIGRTMIN},  {"Rtmin5", SIGRTMIN + 5}, {"Rtmax", SIGRTMAX}};
}

std::vector<NamedSignal> FaultSignals() { return {{"Trap", SIGTRAP}, {"Sys", SIGSYS}, {"Quit", SIGQUIT}}; }

std::vector<SignalCase> Cases() {
    std::vector<SignalCase> cases;
    for (const NamedSignal& s : EndSignals()) cases.push_back({std::string("AtclockWaiting") + s.name, Program::Atclock, s.number});
    for (const NamedSignal& s : FaultSignals()) cases.push_back({std::string("AtclockWaiting") + s.name, Program::Atclock, s.number});
    cases.push_back({"DescfindReadingTheTerminalUsr1", Program::DescfindReadingTheTerminal, SIGUSR1});
    cases.push_back({"DescfindReadingTheTerminalRtmax", Program::DescfindReadingTheTerminal, SIGRTMAX});
    cases.push_back({"DescfindReadingTheTerminalTrap", Program::DescfindReadingTheTerminal, SIGTRAP});
    cases.push_back({"UserlistListingUsr2", Program::Userlist, SIGUSR2});
    cases.push_back({"UserlistListingRtmin", Program::Userlist, SIGRTMIN});
    return cases;
}

const std::string OldFilesBbs = "OLD.ZIP      An entry from an earlier run\r\n";

std::string Tail(const std::string& s) { return Escaped(s.size() > 300 ? s.substr(s.size() - 300) : s); }

Launch LaunchFor(const SignalCase& c, const ScratchDir& dir) {
    Launch launch;
    launch.terminal = true;
    launch.env.push_back(AsanOptionsForPreload());
    RunStep step;
    step.signal = c.signal;
    switch (c.program) {
        case Program::Atclock:
            launch.program = ATCLOCK_BIN;
            launch.args = {"99:99", "ECHO", "NEVER"};
            launch.workDir = dir.path;
            launch.env.push_back("COMSPEC=" + WriteRecorder(dir));
            step.when = "at time 99:99";
            step.asleep = true;  // in the wait
            break;
        case Program::DescfindReadingTheTerminal: {
            DescfindScene scene = MakeDescfindScene(dir, 20, 0);
            dir.Write("bin/descfind.cfg", "   \r\n");  // a blank list name: the list is standard input
            dir.Write("work/FILES.BBS", OldFilesBbs);
            launch.program = DESCFIND_BIN;
            launch.argv0 = scene.argv0;
            launch.args = {scene.pattern};
            launch.workDir = scene.workDir;
            step.when = "Appending to FILES.BBS";
            step.asleep = true;  // reading the terminal
            break;
        }
        case Program::Userlist:
            launch.program = USERLIST_BIN;
            launch.workDir = MakeUserFile(dir, 20000);
            step.when = "User 100,";
            break;
    }
    launch.steps = {step};
    return launch;
}

class EndSignalTest : public ::testing::TestWithParam<SignalCase> {};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

TEST_P(EndSignalTest, RestoresTheTerminalAndEndsByTheSignal) {
    const SignalCase& c = GetParam();
    if (c.signal == SIGRTMAX) KV_LEAVE_OUT_UNDER_EMULATION(RtmaxNotDelivered);
    ScratchDir dir;
    Ending e = RunLaunch(LaunchFor(c, dir));
    ASSERT_EQ(e.steps.size(), 1u) << "the phase was never seen: " << Tail(e.out);
    ASSERT_FALSE(e.timedOut) << Tail(e.out);
    EXPECT_NE(e.signal, 0) << "exit code " << e.exitCode << ": " << Tail(e.out);
    EXPECT_EQ(e.signal, c.signal);
    EXPECT_TRUE(e.terminalKept);
    EXPECT_FALSE(HasSanitizerReport(e.out)) << Tail(e.out);
    if (c.program == Program::DescfindReadingTheTerminal) {
        std::string now = dir.Read("work/FILES.BBS");
        EXPECT_EQ(now.compare(0, OldFilesBbs.size(), OldFilesBbs), 0) << "old text lost";
        EXPECT_TRUE(now.size() >= 2 && now.compare(now.size() - 2, 2, "\r\n") == 0) << Tail(now);
    }
}

INSTANTIATE_TEST_SUITE_P(Reliability, EndSignalTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// Started with SIGUSR1 ignored (as under a shell's trap ''): the signal
// changes nothing, and Escape still ends the wait with exit code 0.
TEST(EndSignal, IgnoredAtStartStaysIgnored) {
    ScratchDir dir;
    Launch launch;
    launch.terminal = true;
    launch.program = "/bin/sh";
    launch.argv0 = "sh";
    launch.args = {"-c", "trap '' USR1; exec \"$@\"", "sh", ATCLOCK_BIN, "99:99", "ECHO", "NEVER"};
    launch.workDir = dir.path;
    launch.env = {"COMSPEC=" + WriteRecorder(dir), AsanOptionsForPreload()};
    RunStep signal;
    signal.when = "at time 99:99";
    signal.asleep = true;  // in the wait
    signal.signal = SIGUSR1;
    RunStep escape;  // once the program waits again, a clock text later
    escape.when = ":";
    escape.asleep = true;
    escape.send = "\x1b";
    launch.steps = {signal, escape};
    Ending e = RunLaunch(launch);
    ASSERT_EQ(e.steps.size(), 2u) << Tail(e.out);
    ASSERT_EQ(e.signal, 0) << "ended by signal " << e.signal;
    EXPECT_EQ(e.exitCode, 0);
    EXPECT_TRUE(e.terminalKept);
    EXPECT_FALSE(dir.Exists("args"));
}

}  // namespace
