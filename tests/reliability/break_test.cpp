// Break and end signals at each phase of each program, in a pseudo-terminal
// the test opens: Ctrl-C typed as the terminal's interrupt character, or
// SIGTERM sent to the program. Every case ends with exit code 255 and the
// terminal as it was (SIGHUP too); DESCFIND and ATCLOCK show "^C" after a Ctrl-C, USERLIST
// nothing; FILES.BBS keeps its old text and holds no partial line. A Ctrl-C
// while ATCLOCK's command runs reaches the command alone, and ATCLOCK then
// ends by itself with exit code 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command_recorder.h"
#include "faketime.h"
#include "process_start.h"
#include "program_run.h"
#include "scenarios.h"
#include "scratch_dir.h"

namespace {

const char* const CtrlC = "\x03";

// A big list: filler lines with an entry for one of the directory's names
// every 500 lines, so FILES.BBS grows all along; four names are never in it.
void WriteBigList(const ScratchDir& dir, int lines, int names) {
    std::string list;
    list.reserve(static_cast<size_t>(lines) * 72);
    char line[128];
    for (int i = 0; i < lines; i++) {
        if (i % 500 == 0 && i / 500 < names) {
            std::snprintf(line, sizeof line, "F%05d.ZIP    Entry found in the big list at line %d\r\n", i / 500, i);
        } else {
            std::snprintf(line, sizeof line, "Q%07d.LZH  filler line %d of the archive listing with words\r\n", i, i);
        }
        list += line;
    }
    dir.Write("work/BIG.LST", list);
}

// The files of all cases, each laid out once, when a case first needs it.
struct Scene {
    ScratchDir dir;
    std::string oldFilesBbs = "OLD.ZIP      An entry from an earlier run\r\n";
    std::string recorder;
    bool descfindReady = false;
    bool usersReady = false;
    Scene() { recorder = WriteRecorder(dir, 3); }
    void ForDescfind() {
        if (descfindReady) return;
        descfindReady = true;
        MakeDescfindScene(dir, 400, 10);
        WriteBigList(dir, 300000, 400);
        mkfifo(dir.At("work/ENDLESS.LST").c_str(), 0644);
    }
    void ForUserlist() {
        if (usersReady) return;
        usersReady = true;
        MakeUserFile(dir, 20000);
    }
};
Scene* scene = nullptr;

// A matching phase that lasts however fast the matching is: the list is a
// pipe that a writer fills with the big list over and over until DESCFIND
// ends (the writer then ends on the broken pipe).
struct EndlessList {
    pid_t writer = -1;
    EndlessList() {
        writer = StartProcess(
            ProcessSetup{.launch = {.program = "/bin/sh",
                                    .argv0 = "sh",
                                    .args = {"-c", "while :; do cat BIG.LST || exit 0; done > ENDLESS.LST"},
                                    .workDir = scene->dir.At("work")}});
    }
    ~EndlessList() {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
};

// DescfindFromTerminal reads its list from standard input, the terminal: a
// configuration line of blanks names the empty path.
enum class Program { Descfind, DescfindFromTerminal, Atclock, AtclockChild, Userlist };

struct BreakCase {
    const char* name;
    Program program;
    std::string when;    // the output that shows the phase has begun
    bool asleep;         // and the program then waits: for the time, its command, the terminal
    int signal;          // 0: Ctrl-C typed; else this signal to the program alone
    int code;            // the exit code expected
    bool caret;          // "^C" shown
};

const BreakCase Cases[] = {
    {"DescfindCtrlCInScan", Program::Descfind, "Reading files", false, 0, 255, true},
    {"DescfindTermInScan", Program::Descfind, "Reading files", false, SIGTERM, 255, false},
    {"DescfindCtrlCInMatching", Program::Descfind, "Lines: 20000", false, 0, 255, true},
    {"DescfindTermInMatching", Program::Descfind, "Lines: 20000", false, SIGTERM, 255, false},
    {"AtclockCtrlCInWait", Program::Atclock, "at time 99:99", true, 0, 255, true},
    {"AtclockTermInWait", Program::Atclock, "at time 99:99", true, SIGTERM, 255, false},
    {"AtclockCtrlCReachesTheCommandAlone", Program::AtclockChild, "COMMAND STARTED", true, 0, 0, false},
    {"AtclockTermWhileTheCommandRuns", Program::AtclockChild, "COMMAND STARTED", true, SIGTERM, 255, false},
    {"UserlistCtrlCInListing", Program::Userlist, "User 100,", false, 0, 255, false},
    {"UserlistTermInListing", Program::Userlist, "User 100,", false, SIGTERM, 255, false},
    {"DescfindHangUpInMatching", Program::Descfind, "Lines: 20000", false, SIGHUP, 255, false},
    {"DescfindCtrlCWhileReadingTheTerminal", Program::DescfindFromTerminal, "Appending to FILES.BBS", true, 0, 255, true},
    {"DescfindTermWhileReadingTheTerminal", Program::DescfindFromTerminal, "Appending to FILES.BBS", true, SIGTERM, 255, false},
    {"AtclockHangUpInWait", Program::Atclock, "at time 99:99", true, SIGHUP, 255, false},
    {"UserlistHangUpInListing", Program::Userlist, "User 100,", false, SIGHUP, 255, false},
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class BreakTest : public ::testing::TestWithParam<BreakCase> {
protected:
    static void SetUpTestSuite() { scene = new Scene; }
    static void TearDownTestSuite() {
        delete scene;
        scene = nullptr;
    }
};

Launch LaunchFor(const BreakCase& c) {
    Launch launch;
    launch.terminal = true;
    launch.timeoutMs = 30000;
    launch.env.push_back(AsanOptionsForPreload());
    const ScratchDir& dir = scene->dir;
    switch (c.program) {
        case Program::Descfind:
        case Program::DescfindFromTerminal:
            scene->ForDescfind();
            dir.Write("bin/descfind.cfg", c.program == Program::Descfind ? "ENDLESS.LST 1 14\r\n" : "   \r\n");
            dir.Write("work/FILES.BBS", scene->oldFilesBbs);
            launch.program = DESCFIND_BIN;
            launch.argv0 = dir.At("bin/descfind");
            launch.args = {dir.At("files") + "/*.*"};
            launch.workDir = dir.At("work");
            break;
        case Program::Atclock:
            launch.program = ATCLOCK_BIN;
            launch.args = {"99:99", "ECHO", "NEVER"};
            launch.workDir = dir.path;
            launch.env.push_back("COMSPEC=" + scene->recorder);
            break;
        case Program::AtclockChild:
            launch.program = ATCLOCK_BIN;
            launch.args = {"03:00", "ECHO", "COMMAND", "RUNS"};
            launch.workDir = dir.path;
            launch.env.push_back("COMSPEC=" + scene->recorder);
            for (const std::string& e : FrozenClock("03:00:00")) launch.env.push_back(e);
            break;
        case Program::Userlist:
            scene->ForUserlist();
            launch.program = USERLIST_BIN;
            launch.workDir = dir.At("work");
            break;
    }
    RunStep step;
    step.when = c.when;
    step.asleep = c.asleep;
    if (c.signal == 0) {
        step.send = CtrlC;
    } else {
        step.signal = c.signal;
    }
    launch.steps = {step};
    return launch;
}

TEST_P(BreakTest, EndsAsABreak) {
    const BreakCase& c = GetParam();
    if (c.program == Program::AtclockChild && FaketimeLibrary().empty()) GTEST_SKIP() << "no libfaketime";
    Launch launch = LaunchFor(c);
    std::unique_ptr<EndlessList> list;
    if (c.program == Program::Descfind) list = std::make_unique<EndlessList>();
    Ending e = RunLaunch(launch);
    std::string shown = Escaped(e.out.size() > 400 ? e.out.substr(e.out.size() - 400) : e.out);
    ASSERT_EQ(e.steps.size(), 1u) << "the phase was never seen: " << shown;
    ASSERT_FALSE(e.timedOut) << shown;
    ASSERT_EQ(e.signal, 0) << "ended by signal " << e.signal << ": " << shown;
    EXPECT_FALSE(HasSanitizerReport(e.out)) << shown;
    EXPECT_EQ(e.exitCode, c.code) << shown;
    EXPECT_TRUE(e.terminalKept);
    size_t caret = e.out.find("^C\r\n");
    if (c.caret) {
        EXPECT_NE(caret, std::string::npos) << shown;
    } else {
        EXPECT_EQ(caret, std::string::npos) << shown;
    }
    if (c.program == Program::Descfind || c.program == Program::DescfindFromTerminal) {
        std::string now = scene->dir.Read("work/FILES.BBS");
        EXPECT_EQ(now.compare(0, scene->oldFilesBbs.size(), scene->oldFilesBbs), 0) << "old text lost";
        EXPECT_TRUE(now.size() >= 2 && now.compare(now.size() - 2, 2, "\r\n") == 0)
            << "FILES.BBS ends in a partial line: ..." << Escaped(now.substr(now.size() > 80 ? now.size() - 80 : 0));
    }
    if (c.program == Program::AtclockChild) {
        EXPECT_EQ(scene->dir.Read("args"), "/C\nECHO\nCOMMAND\nRUNS\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Reliability, BreakTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

}  // namespace
