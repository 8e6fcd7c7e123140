// Host limits a program meets before or while it works: a command line that
// DOS could not have passed is refused at start, never cut and used; a file
// size limit (ulimit -f) is a short write, never a death by SIGXFSZ.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "command_recorder.h"
#include "emulation.h"
#include "faketime.h"
#include "program_run.h"
#include "scenarios.h"
#include "scratch_dir.h"

namespace {

// Words that join to exactly `length` characters: "x" words of 9 and the rest.
std::vector<std::string> WordsOfLength(int length) {
    std::vector<std::string> words;
    while (length > 10) {
        words.push_back(std::string(9, 'x'));
        length -= 10;
    }
    words.push_back(std::string(static_cast<size_t>(length), 'y'));
    return words;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

struct TailCase {
    const char* name;
    const char* program;
    std::vector<std::string> head;  // the arguments before the filler words
    int tailLength;                 // of the whole tail: the arguments joined by blanks
    bool refused;
};

// ATCLOCK's "99:99" waits for ever; an Escape in its input ends the wait.
const TailCase TailCases[] = {
    {"DescfindAtTheLimit", DESCFIND_BIN, {}, 127, false},
    {"DescfindPastTheLimit", DESCFIND_BIN, {}, 128, true},
    {"UserlistAtTheLimit", USERLIST_BIN, {}, 127, false},
    {"UserlistPastTheLimit", USERLIST_BIN, {}, 128, true},
    {"AtclockAtTheLimit", ATCLOCK_BIN, {"99:99"}, 127, false},
    {"AtclockPastTheLimit", ATCLOCK_BIN, {"99:99"}, 128, true},
    {"AtclockFarPastTheLimit", ATCLOCK_BIN, {"99:99", std::string(4000, 'z')}, 4006, true},
};

class CommandTailTest : public ::testing::TestWithParam<TailCase> {};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CommandTailTest, LongerThan127IsRefusedAtStart) {
    const TailCase& c = GetParam();
    ScratchDir dir;
    std::string recorder = WriteRecorder(dir);
    int headLength = 0;
    for (const std::string& h : c.head) headLength += static_cast<int>(h.size()) + 1;
    std::vector<std::string> args = c.head;
    if (c.tailLength > headLength) args = Joined(c.head, WordsOfLength(c.tailLength - headLength));
    std::string tail;
    for (const std::string& a : args) tail += (tail.empty() ? "" : " ") + a;
    ASSERT_EQ(static_cast<int>(tail.size()), c.tailLength);

    Launch options;
    options.workDir = dir.path;
    options.input = "\x1b";
    options.env = {"COMSPEC=" + recorder};
    Ending r = RunProgram(c.program, args, options);
    std::string name = std::string(c.program).substr(std::string(c.program).rfind('/') + 1);
    if (c.refused) {
        EXPECT_EQ(r.exitCode, 1);
        // DESCFIND takes one pattern: several words past the limit are a
        // wildcard the shell expanded, and the line says to quote it.
        std::string hint = name == "descfind" && args.size() > 1
                               ? "; quote a wildcard so the shell does not expand it: descfind '*.*'"
                               : "";
        EXPECT_EQ(r.err, name + ": command line longer than 127 characters" + hint + "\n");
        EXPECT_EQ(r.out, "") << Escaped(r.out);
    } else {
        EXPECT_EQ(r.exitCode, 0) << Escaped(r.err);
        EXPECT_EQ(r.err.find("longer than"), std::string::npos) << Escaped(r.err);
        EXPECT_NE(r.out, "");
    }
    EXPECT_FALSE(dir.Exists("FILES.BBS"));
    EXPECT_FALSE(dir.Exists("args")) << "a command was started";
}

INSTANTIATE_TEST_SUITE_P(HostLimits, CommandTailTest, ::testing::ValuesIn(TailCases),
                         [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

// ATCLOCK with a one-character time leaves room in its own tail for a
// command whose " /C " tail passes the 126 characters of a child's tail.
// The clock stands at the target (01:00), so a command that fits runs at once.
TEST(HostLimits, AtclockRunsACommandTailOf126AndRefuses127) {
    if (FaketimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    for (int childTail : {126, 127}) {
        SCOPED_TRACE(childTail);
        ScratchDir dir;
        std::string recorder = WriteRecorder(dir);
        // " /C " and the words joined by blanks, each followed by one blank.
        std::vector<std::string> words = WordsOfLength(childTail - 5);
        Launch options;
        options.workDir = dir.path;
        options.env = FrozenClock("01:00:00");
        options.env.push_back("COMSPEC=" + recorder);
        Ending r = RunProgram(ATCLOCK_BIN, Joined({"1"}, words), options);
        std::string command, lines = "/C\n";
        for (const std::string& w : words) {
            command += w + " ";
            lines += w + "\n";
        }
        ASSERT_EQ(static_cast<int>(4 + command.size()), childTail);
        if (childTail == 126) {
            EXPECT_EQ(r.exitCode, 0) << Escaped(r.err);
            // No failure: the time's form and the recorder's own exit code are named.
            EXPECT_EQ(r.err, "atclock: warning: 1: not a time written HH:MM; read by position, it waits for 01:00\n"
                             "atclock: warning: " + recorder + ": the command ended with exit code 7\n");
            EXPECT_NE(r.out.find("Starting: " + command + " at time 1\r\n"), std::string::npos) << Escaped(r.out);
            EXPECT_EQ(dir.Read("args"), lines);
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, "atclock: command tail for the command interpreter longer than 126 characters\n");
            EXPECT_EQ(r.out, "") << Escaped(r.out);
            EXPECT_FALSE(dir.Exists("args")) << "a command was started";
        }
    }
}

// Runs a program under `ulimit -f blocks` (512-byte blocks).
Ending RunUnderFileSizeLimit(int blocks, const std::string& program, const std::vector<std::string>& args,
                              Launch options) {
    std::vector<std::string> shellArgs = {"-c", "ulimit -f " + std::to_string(blocks) + "; exec \"$@\"", "sh",
                                          program};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    options.argv0 = "sh";
    return RunProgram("/bin/sh", shellArgs, options);
}

bool EndsInWholeLine(const std::string& s) { return s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0; }

TEST(HostLimits, DescfindPastTheFileSizeLimitReports101AndKeepsWholeLines) {
    ScratchDir dir;
    DescfindScene scene = MakeDescfindScene(dir, 60, 0);
    // The program is started under its name beside the configuration file.
    std::string bin = dir.At("bin/descfind");
    ASSERT_EQ(RunProgram("/bin/cp", {DESCFIND_BIN, bin}).exitCode, 0);
    Launch options;
    options.workDir = scene.workDir;
    Ending r = RunUnderFileSizeLimit(4, bin, {scene.pattern}, options);
    std::string files = dir.Read("work/FILES.BBS");
    EXPECT_EQ(r.exitCode, 101) << Escaped(r.out);
    EXPECT_EQ(ReportNumber(r.out, true), 101) << Escaped(r.out);
    EXPECT_EQ(files.compare(0, scene.oldFilesBbs.size(), scene.oldFilesBbs), 0) << "old text lost";
    EXPECT_GT(files.size(), 1024u) << "the limit was never reached";
    EXPECT_LE(files.size(), 2048u);
    EXPECT_TRUE(EndsInWholeLine(files)) << Escaped(files.substr(files.size() > 80 ? files.size() - 80 : 0));
    EXPECT_EQ(r.err, "descfind: FILES.BBS: File too large (error 101)\n");
}

TEST(HostLimits, UserlistPastTheFileSizeLimitEndsWith101) {
    ScratchDir dir;
    std::string work = MakeUserFile(dir, 400);
    Launch options;
    options.workDir = work;
    options.stdoutPath = dir.At("out");
    Ending r = RunUnderFileSizeLimit(2, USERLIST_BIN, {}, options);
    EXPECT_EQ(r.exitCode, 101);
    std::string out = dir.Read("out");
    std::string listing;
    for (int k = 0; k < 400; k++) listing += UserFileLine(k) + "\r\n";
    // Standard output takes the bytes up to the limit; the report finds no
    // room, and standard error is where the user learns what happened.
    EXPECT_EQ(out, listing.substr(0, 1024));
    EXPECT_EQ(r.err, "userlist: standard output: File too large (error 101)\n");
}

// "--help" (or "-h") and "--version" as the only argument: Linux text on standard
// output and exit code 0, before any banner, screen or file; as one of
// several arguments they keep their old meaning. A standard output that
// takes nothing is named on standard error.
TEST(HostLimits, HelpAndVersionAnswerOnStandardOutput) {
    struct stat info;
    bool haveFull = stat("/dev/full", &info) == 0;
    for (const char* program : {DESCFIND_BIN, ATCLOCK_BIN, USERLIST_BIN, KVCOMMAND_BIN}) {
        std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
        SCOPED_TRACE(name);
        ScratchDir dir;
        Launch options;
        options.workDir = dir.path;
        Ending version = RunProgram(program, {"--version"}, options);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, name + " (Kelvane utilities) " KV_VERSION "\n");
        EXPECT_EQ(version.err, "");
        Ending help = RunProgram(program, {"--help"}, options);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << Escaped(help.out);
        EXPECT_EQ(help.out.find('\r'), std::string::npos) << "Linux text";
        EXPECT_EQ(help.out.back(), '\n');
        EXPECT_EQ(help.err, "");
        // "-h" alone is the same help, not a pattern, a time or an ignored argument.
        Ending shortHelp = RunProgram(program, {"-h"}, options);
        EXPECT_EQ(shortHelp.exitCode, 0);
        EXPECT_EQ(shortHelp.out, help.out) << Escaped(shortHelp.out);
        EXPECT_EQ(shortHelp.err, "");
        if (haveFull) {
            options.stdoutPath = "/dev/full";
            Ending full = RunProgram(program, {"--version"}, options);
            EXPECT_NE(full.exitCode, 0);
            EXPECT_EQ(full.err.rfind(name + ": standard output: No space left on device", 0), 0u) << Escaped(full.err);
        }
        EXPECT_FALSE(dir.Exists("FILES.BBS"));
    }
    // Not alone: the old meaning (a pattern for DESCFIND, a list for USERLIST).
    ScratchDir dir;
    Launch options;
    options.workDir = dir.path;
    Ending pattern = RunProgram(DESCFIND_BIN, {"--help", "x"}, options);
    EXPECT_EQ(pattern.exitCode, 0);
    EXPECT_NE(pattern.out.find("Unable to open config file"), std::string::npos) << Escaped(pattern.out);
    Ending list = RunProgram(USERLIST_BIN, {"--version", "x"}, options);
    EXPECT_EQ(list.out, "Could not open K-USERS.BBS\r\n");
}

}  // namespace
