// ATCLOCK end to end: console bytes, exit codes and the exact arguments the
// command interpreter gets, with the clock faked to the wanted time of day.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "atclock_runs.h"
#include "diagnostic_lines.h"
#include "emulation.h"

namespace {

std::string StartingLine(const std::string& commandText, const std::string& argument) {
    return "\r\n\nStarting: " + commandText + " at time " + argument + "\r\n";
}

// ATCLOCK at a frozen time of day, with the recorder as command interpreter.
Ending RunWithRecorder(const ScratchDir& dir, const std::string& clock, const std::vector<std::string>& args) {
    Launch options;
    options.env = FrozenClock(clock);
    options.env.push_back("COMSPEC=" + WriteRecorder(dir));
    return RunProgram(ATCLOCK_BIN, args, options);
}

struct UsageCase {
    std::vector<std::string> args;
};

const UsageCase UsageCases[] = {{{}}, {{"03:00"}}};

TEST(AtclockRun, FewerThanTwoArgumentsShowUsage) {
    for (const UsageCase& c : UsageCases) {
        Ending r = RunProgram(ATCLOCK_BIN, c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, StartText +
                             "\r\n\nStart program at time. Syntax: ATCLOCK HH:MM Program parameters\r\n"
                             "ATCLOCK 03:00 KELVANE /BOSS:1\r\n")
            << Escaped(r.out);
    }
}

struct TargetCase {
    std::string argument;  // the time as typed
    std::string clock;     // the faked time of day at start, which is the target
};

// Each argument's target is the faked time, so the command starts after the
// first cycle: the argument is read by position, not as a time.
const TargetCase TargetCases[] = {
    {"03:00", "03:00:00"}, {"0300", "03:00:20"},  {"0330", "03:00:40"}, {"03.30", "03:30:00"},
    {"03-30", "03:30:59"}, {"3:00", "00:00:00"},  {"$A:05", "10:05:00"}, {"3:15", "00:05:00"},
};

TEST(AtclockRun, TargetEqualToTheClockStartsAfterTheFirstCycle) {
    for (const TargetCase& c : TargetCases) {
        ScratchDir dir;
        Ending r = RunWithRecorder(dir, c.clock, {c.argument, "rec", "x"});
        EXPECT_EQ(r.exitCode, 0) << c.argument;  // the recorder's own exit code 7 is not passed on
        EXPECT_EQ(r.out, StartText + StartingLine("rec x ", c.argument) + "\r" + c.clock)
            << c.argument << ": " << Escaped(r.out);
        EXPECT_EQ(dir.Read("args"), "/C\nrec\nx\n") << c.argument;
    }
}

struct CommandCase {
    std::vector<std::string> args;
    std::string clock;
    std::string commandText;
    std::string childArgs;  // one a line
};

std::string LongWords(int count) {
    std::string words;
    for (int i = 0; i < count; ++i) words += (i ? " " : "") + std::string("abcdefghi");
    return words;
}

std::string LongWordLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "abcdefghi\n";
    return lines;
}

std::vector<std::string> Args(std::vector<std::string> front, int longWords, const std::string& last) {
    for (int i = 0; i < longWords; ++i) front.push_back("abcdefghi");
    front.push_back(last);
    return front;
}

const CommandCase CommandCases[] = {
    // The usage example: the command text ends in a blank, so two blanks
    // stand before "at time".
    {{"03:00", "KELVANE", "/BOSS:1"}, "03:00:00", "KELVANE /BOSS:1 ", "/C\nKELVANE\n/BOSS:1\n"},
    // Tabs and runs of blanks become one blank; quotes are passed on as typed.
    {{"03:00", "a\t\t b", "\"quoted  text\""}, "03:00:00", "a b \"quoted text\" ",
     "/C\na\nb\n\"quoted\ntext\"\n"},
    // " /C " and a command text of 122 characters fill a child's command
    // tail of 126 characters exactly; a longer one is refused at start.
    {Args({"0"}, 12, "a"), "00:00:00", LongWords(12) + " a ", "/C\n" + LongWordLines(12) + "a\n"},
};

TEST(AtclockRun, CommandTextAndTheInterpretersArguments) {
    for (const CommandCase& c : CommandCases) {
        ScratchDir dir;
        Ending r = RunWithRecorder(dir, c.clock, c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, StartText + StartingLine(c.commandText, c.args[0]) + "\r" + c.clock)
            << Escaped(r.out);
        EXPECT_EQ(dir.Read("args"), c.childArgs);
    }
}

TEST(AtclockRun, TargetPastTodayWaitsForTheNextDay) {
    // Ten seconds before midnight, with the clock running ten times as fast:
    // 00:00 is past for today, and comes after the date changes.
    ScratchDir dir;
    Launch options;
    options.env = RunningClock("2026-01-01 23:59:50", 10);
    options.env.push_back("COMSPEC=" + WriteRecorder(dir));
    Ending r = RunProgram(ATCLOCK_BIN, {"00:00", "NIGHTLY"}, options);
    EXPECT_EQ(r.exitCode, 0);
    std::string before = StartText + StartingLine("NIGHTLY ", "00:00");
    ASSERT_EQ(r.out.substr(0, before.size()), before) << Escaped(r.out);
    std::string clockTexts = r.out.substr(before.size());
    EXPECT_TRUE(std::regex_match(clockTexts, std::regex("\\r23:59:5\\d(\\r23:59:5\\d)+\\r00:00:0\\d")))
        << Escaped(clockTexts);
    EXPECT_EQ(dir.Read("args"), "/C\nNIGHTLY\n");
}

struct KeyCase {
    std::string keys;
    std::string argument;
    int cycles;  // clock texts written before the wait ends
};

const KeyCase KeyCases[] = {
    {"\x1b", "25:00", 1},
    {std::string("\0\x1b", 2), "25:00", 2},  // an extended key whose code is 27
    {"q\x03\x1b", "25:00", 3},               // other keys, Ctrl-C as a key byte included, are ignored
    {"\x1b", "12:00", 1},                    // Escape in the cycle that reaches the target
};

TEST(AtclockRun, EscapeCancelsAndStartsNothing) {
    for (const KeyCase& c : KeyCases) {
        ScratchDir dir;
        Launch options;
        options.env = FrozenClock("12:00:00");
        options.env.push_back("COMSPEC=" + WriteRecorder(dir));
        Ending r = RunWithKeys(dir, {c.argument, "rec"}, c.keys, options);
        std::string clockTexts;
        for (int i = 0; i < c.cycles; ++i) clockTexts += "\r12:00:00";
        EXPECT_EQ(r.exitCode, 0) << Escaped(c.keys);
        EXPECT_EQ(r.out, StartText + StartingLine("rec ", c.argument) + clockTexts)
            << Escaped(c.keys) << ": " << Escaped(r.out);
        EXPECT_FALSE(dir.Exists("args")) << Escaped(c.keys);
    }
}

TEST(AtclockRun, EscapeThroughAPipe) {
    ScratchDir dir;
    Launch options;
    options.env = {"COMSPEC=" + WriteRecorder(dir)};
    options.input = "\x1b";
    Ending r = RunProgram(ATCLOCK_BIN, {"25:00", "rec"}, options);
    EXPECT_EQ(r.exitCode, 0);
    std::string before = StartText + StartingLine("rec ", "25:00");
    ASSERT_EQ(r.out.substr(0, before.size()), before) << Escaped(r.out);
    EXPECT_TRUE(std::regex_match(r.out.substr(before.size()), std::regex("(\\r\\d\\d:\\d\\d:\\d\\d)+")))
        << Escaped(r.out);
    EXPECT_FALSE(dir.Exists("args"));
}

struct FailedStartCase {
    const char* comspec;  // nullptr: unset; "@" stands for the scratch directory
    const char* setup;    // file made in the scratch directory first: "text", "garbage" or none
    std::string message;
    int exitCode;
    bool atStart;         // found before the wait, which is then never begun
    std::string err;      // standard error, a pattern ("@" the scratch directory)
};

const FailedStartCase FailedStartCases[] = {
    {nullptr, "", "Unable to start the command interpreter: COMSPEC is not set", 2, true,
     "atclock: COMSPEC: not set \\(error 2\\)\n"},
    {"", "", "Unable to start the command interpreter: COMSPEC is not set", 2, true,
     "atclock: COMSPEC: not set \\(error 2\\)\n"},
    {"@/missing", "", "Unable to start @/missing", 2, true, "atclock: @/missing: No such file or directory \\(error 2\\)\n"},
    {"@/no/dir/kvcommand", "", "Unable to start @/no/dir/kvcommand", 3, true,
     "atclock: @/no/dir/kvcommand: No such file or directory \\(error 3\\)\n"},
    {"Q:\\KVCOMMAND", "", "Unable to start Q:\\KVCOMMAND", 3, true,
     "atclock: Q:\\\\KVCOMMAND: drive Q: has no DOSDRIVE_Q variable \\(error 3\\)\n"},
    {"@", "", "Unable to start @", 5, true, "atclock: @: Permission denied \\(error 5\\)\n"},  // a directory
    {"@/file", "text", "Unable to start @/file", 5, true,  // no execute permission
     "atclock: @/file: Permission denied \\(error 5\\)\n"},
    // Executable, but no program: only starting it tells.
    {"@/file", "garbage", "Unable to start @/file", 11, false, "atclock: @/file: Exec format error \\(error 11\\)\n"},
};

std::string InDir(const ScratchDir& dir, const std::string& s) {
    std::string out = s;
    for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, dir.path);
    return out;
}

// A night's job is never lost to a COMSPEC that cannot work: what the target
// time would say is said at the start, and nothing is waited for.
TEST(AtclockRun, FailedStartIsReportedWithTheDosErrorCode) {
    for (const FailedStartCase& c : FailedStartCases) {
        ScratchDir dir;
        SCOPED_TRACE(InDir(dir, c.message));
        std::string setup = c.setup;
        if (!setup.empty()) {
            dir.Write("file", setup == "text" ? "plain text\n" : std::string("\x7f\x01\x02garbage", 10));
            chmod(dir.At("file").c_str(), setup == "text" ? 0644 : 0755);
        }
        Launch options;
        options.env = FrozenClock("03:00:00");
        options.unsetEnv = {"DOSDRIVE_Q"};
        if (c.comspec == nullptr) options.unsetEnv.push_back("COMSPEC");
        else options.env.push_back("COMSPEC=" + InDir(dir, c.comspec));
        std::string program = ATCLOCK_BIN;
        if (c.comspec == nullptr || c.comspec[0] == '\0') {
            // No kvcommand beside the program file, none on PATH.
            program = CopyOfProgram(dir, ATCLOCK_BIN, "alone/atclock");
            options.env.push_back("PATH=" + dir.At("alone"));
        }
        // At the start the target is hours away: a check that came only at
        // the target would leave the test waiting.
        Ending r = RunProgram(program, {c.atStart ? "05:00" : "03:00", "rec"}, options);
        EXPECT_EQ(r.exitCode, c.exitCode);
        std::string before = c.atStart ? "" : StartingLine("rec ", "03:00") + "\r03:00:00";
        EXPECT_EQ(r.out, StartText + before + "\r\n" + InDir(dir, c.message) + "\r\n") << Escaped(r.out);
        EXPECT_TRUE(std::regex_match(r.err, std::regex(InDir(dir, c.err)))) << Escaped(r.err);
    }
}

// COMSPEC without a directory part: the working directory first, as on DOS,
// then PATH, as a shell finds a command.
TEST(AtclockRun, ComspecWithoutDirectoryIsLookedForHereThenOnPath) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    for (bool inWorkingDirectory : {true, false}) {
        SCOPED_TRACE(inWorkingDirectory ? "working directory" : "PATH");
        ScratchDir dir;
        WriteRecorder(dir);
        dir.Write("bin/.keep", "");
        std::string recorder = dir.At(inWorkingDirectory ? "record.sh" : "bin/record.sh");
        if (!inWorkingDirectory) {
            ASSERT_EQ(rename(dir.At("record.sh").c_str(), recorder.c_str()), 0);
        }
        Launch options;
        options.workDir = dir.path;
        options.env = FrozenClock("03:00:00");
        options.env.push_back("COMSPEC=record.sh");
        options.env.push_back("PATH=" + dir.At("bin") + ":/usr/bin:/bin");
        Ending r = RunProgram(ATCLOCK_BIN, {"03:00", "job"}, options);
        EXPECT_EQ(r.exitCode, 0) << Escaped(r.err);
        // No failure: only the recorder's own exit code is named.
        EXPECT_TRUE(std::regex_match(r.err, std::regex("atclock: warning: [^\n]*record\\.sh: [^\n]* exit code 7\n")))
            << Escaped(r.err);
        EXPECT_EQ(dir.Read("args"), "/C\njob\n");
    }
}

TEST(AtclockRun, KvcommandRunsTheCommandLineWithTheShell) {
    // The recommended setup: COMSPEC names kvcommand, which hands the command
    // line to /bin/sh; the child writes to the same standard output.
    Launch options;
    options.env = FrozenClock("03:00:00");
    options.env.push_back(std::string("COMSPEC=") + KVCOMMAND_BIN);
    Ending r = RunProgram(ATCLOCK_BIN, {"03:00", "printf", "%s,", "x", "y;", "exit", "3"}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, StartText + StartingLine("printf %s, x y; exit 3 ", "03:00") + "\r03:00:00x,y,")
        << Escaped(r.out);
}

// COMSPEC unset or empty: the kvcommand beside the program file (a link to
// the program is followed to it), else the first on PATH. A COMSPEC that is
// set always wins. Each kvcommand here is a recorder, named by its line.
struct ShippedCase {
    const char* name;
    const char* comspec;     // nullptr: unset
    bool besideProgram;      // a kvcommand in bin/, beside the program file
    bool onPath;             // a kvcommand in path/, on PATH
    bool throughLink;        // the program started through link/atclock
    std::string ran;         // the interpreter that ran, in the scratch directory
};

const ShippedCase ShippedCases[] = {
    {"beside", nullptr, true, true, false, "bin/kvcommand"},
    {"empty COMSPEC", "", true, false, false, "bin/kvcommand"},
    {"through a link", nullptr, true, false, true, "bin/kvcommand"},
    {"on PATH", nullptr, false, true, false, "path/kvcommand"},
    {"set wins", "@/record.sh", true, true, false, "record.sh"},
};

TEST(AtclockRun, ComspecUnsetFindsTheShippedKvcommand) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    for (const ShippedCase& c : ShippedCases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string recorder = WriteRecorder(dir);
        std::string program = CopyOfProgram(dir, ATCLOCK_BIN, "bin/atclock");
        if (c.besideProgram) CopyOfProgram(dir, recorder, "bin/kvcommand");
        if (c.onPath) CopyOfProgram(dir, recorder, "path/kvcommand");
        if (c.throughLink) {
            dir.Write("link/.keep", "");
            ASSERT_EQ(symlink(program.c_str(), dir.At("link/atclock").c_str()), 0);
            program = dir.At("link/atclock");
        }
        Launch options;
        options.env = FrozenClock("03:00:00");
        options.env.push_back("PATH=" + dir.At("path") + ":/usr/bin:/bin");
        if (c.comspec == nullptr) options.unsetEnv = {"COMSPEC"};
        else options.env.push_back("COMSPEC=" + InDir(dir, c.comspec));
        Ending r = RunProgram(program, {"03:00", "job"}, options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, StartText + StartingLine("job ", "03:00") + "\r03:00:00") << Escaped(r.out);
        EXPECT_EQ(dir.Read("args"), "/C\njob\n");
        // The recorder's exit code names the one that ran.
        EXPECT_TRUE(SafeLinesHolding(r.err, {{dir.At(c.ran) + ": ", "exit code 7"}})) << Escaped(r.err);
    }
}

// A time not written HH:MM within 00:00-23:59 is named on standard error
// with what the wait is for; nothing else changes. Escape ends each wait.
struct TimeFormCase {
    std::string argument;
    std::string waitsFor;  // "": the clock never shows it; "-": no line
};

const TimeFormCase TimeFormCases[] = {
    {"03:00", "-"}, {"23:59", "-"}, {"00:00", "-"},
    {"7:30", "00:00"}, {"1130", "11:00"}, {"03.30", "03:30"}, {"3:15", "00:05"}, {"03:000", "03:00"},
    {"25:00", ""}, {"24:00", ""}, {"12:60", ""}, {"-1:00", ""},
};

TEST(AtclockRun, TimeNotWrittenHHMMIsNamed) {
    for (const TimeFormCase& c : TimeFormCases) {
        SCOPED_TRACE(c.argument);
        ScratchDir dir;
        Launch options;
        options.env = FrozenClock("12:00:00");
        options.env.push_back("COMSPEC=" + WriteRecorder(dir));
        Ending r = RunWithKeys(dir, {c.argument, "rec"}, "\x1b", options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, StartText + StartingLine("rec ", c.argument) + "\r12:00:00") << Escaped(r.out);
        std::vector<std::vector<std::string>> lines;
        if (c.waitsFor == "") lines = {{"atclock: warning: " + c.argument + ": ", "23:59", "Escape"}};
        else if (c.waitsFor != "-") lines = {{"atclock: warning: " + c.argument + ": ", "HH:MM", c.waitsFor}};
        EXPECT_TRUE(SafeLinesHolding(r.err, lines)) << Escaped(r.err);
    }
}

// A COMSPEC that names a Unix shell, which takes no /C, is refused before
// anything is shown: no night's wait ends in a command that cannot run. The
// program itself is not a shell here; for another name, Escape ends the wait.
TEST(AtclockRun, UnixShellAsComspecIsRefusedAtStart) {
    const struct {
        std::string name;
        bool shell;
    } cases[] = {{"sh", true},     {"bash", true},  {"dash", true},  {"zsh", true},     {"ksh", true},
                 {"mksh", true},   {"ash", true},   {"busybox", true}, {"csh", true},  {"tcsh", true},
                 {"fish", true},   {"BASH", true},  {"kvcommand", false}, {"bashful", false}, {"shell", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string interpreter = CopyOfProgram(dir, WriteRecorder(dir), "bin/" + c.name);
        Launch options;
        options.env = FrozenClock("12:00:00");
        options.env.push_back("COMSPEC=" + interpreter);
        Ending r = RunWithKeys(dir, {"13:00", "rec"}, "\x1b", options);
        if (c.shell) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "") << Escaped(r.out);
            EXPECT_EQ(r.err, "atclock: " + interpreter +
                                 ": a Unix shell takes no /C, so the command would not run; leave COMSPEC unset to use "
                                 "kvcommand\n");
        } else {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.out, StartText + StartingLine("rec ", "13:00") + "\r12:00:00") << Escaped(r.out);
            EXPECT_EQ(r.err, "") << Escaped(r.err);
        }
        EXPECT_FALSE(dir.Exists("args"));
    }
    // Without a command nothing would run: the usage lines as ever.
    Launch options;
    options.env = {"COMSPEC=/bin/bash"};
    Ending usage = RunProgram(ATCLOCK_BIN, {"03:00"}, options);
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_EQ(usage.out.rfind(StartText + "\r\n\nStart program at time.", 0), 0u) << Escaped(usage.out);
}

// The command that ran ended with an exit code other than 0 or by a
// signal: named on standard error; ATCLOCK's own exit code stays 0.
TEST(AtclockRun, CommandEndIsNamed) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    const struct {
        std::vector<std::string> command;
        std::vector<std::string> named;  // empty: no line
    } cases[] = {
        {{"true"}, {}},
        {{"exit", "3"}, {"exit code 3"}},
        {{"kill", "-KILL", "$$"}, {"signal 9", "(Killed)"}},
        {{"kill", "-TERM", "$$"}, {"signal 15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.back());
        Launch options;
        options.env = FrozenClock("03:00:00");
        options.env.push_back(std::string("COMSPEC=") + KVCOMMAND_BIN);
        std::vector<std::string> args = {"03:00"};
        std::string text;
        for (const std::string& word : c.command) {
            args.push_back(word);
            text += word + " ";
        }
        Ending r = RunProgram(ATCLOCK_BIN, args, options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, StartText + StartingLine(text, "03:00") + "\r03:00:00") << Escaped(r.out);
        std::vector<std::vector<std::string>> lines;
        if (!c.named.empty()) {
            lines = {c.named};
            lines[0].push_back(std::string("atclock: warning: ") + KVCOMMAND_BIN + ": ");
        }
        EXPECT_TRUE(SafeLinesHolding(r.err, lines)) << Escaped(r.err);
    }
}

// Standard error in the same log file as standard output (`>log 2>&1`):
// the line that names the command's end starts a line of its own, so
// `grep '^atclock:'` finds it; in a file of its own it has no line end
// before it, and standard output's bytes are the same either way.
TEST(AtclockRun, DiagnosticStartsALineInASharedLog) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    const std::string out = StartText + StartingLine("exit 1 ", "03:00") + "\r03:00:00";
    const std::string line = std::string("atclock: warning: ") + KVCOMMAND_BIN + ": the command ended with exit code 1\n";
    ScratchDir dir;
    Launch options;
    options.env = FrozenClock("03:00:00");
    options.env.push_back(std::string("COMSPEC=") + KVCOMMAND_BIN);
    options.argv0 = "sh";
    Ending shared = RunProgram("/bin/sh", {"-c", "exec \"$0\" 03:00 exit 1 >\"$1\" 2>&1", ATCLOCK_BIN, dir.At("log")},
                               options);
    EXPECT_EQ(shared.exitCode, 0);
    EXPECT_EQ(dir.Read("log"), out + "\n" + line) << Escaped(dir.Read("log"));
    Ending apart = RunProgram(
        "/bin/sh", {"-c", "exec \"$0\" 03:00 exit 1 >\"$1\" 2>\"$2\"", ATCLOCK_BIN, dir.At("out"), dir.At("err")},
        options);
    EXPECT_EQ(apart.exitCode, 0);
    EXPECT_EQ(dir.Read("out"), out) << Escaped(dir.Read("out"));
    EXPECT_EQ(dir.Read("err"), line) << Escaped(dir.Read("err"));
}

// Standard error where standard output goes (`>log 2>&1`, `2>&1 | ...`):
// the command's output starts a line, the clock's line ended first on
// standard error; a line after the command starts a line too (a log file
// tells by its last byte whether the command ended its line; after a pipe
// it is taken as open), and the log ends in a whole line. Standard output
// alone holds its bytes as ever.
TEST(AtclockRun, TheCommandsOutputStartsALineInASharedLog) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    const std::string warning = std::string("atclock: warning: ") + KVCOMMAND_BIN + ": the command ended with exit code 1\n";
    const struct {
        const char* command;
        bool pipe;          // the shared place is the test's pipe, not a file
        std::string after;  // what follows the clock text
    } cases[] = {
        {"printf x", false, "\nx\n"},
        {"echo x", false, "\nx\n"},
        {"printf x; exit 1", false, "\nx\n" + warning},
        {"echo x; exit 1", false, "\nx\n" + warning},
        {"printf x", true, "\nx"},
        {"printf x; exit 1", true, "\nx\n" + warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.pipe ? " | ..." : " >log"));
        ScratchDir dir;
        Launch options;
        options.env = FrozenClock("03:00:00");
        options.env.push_back(std::string("COMSPEC=") + KVCOMMAND_BIN);
        options.argv0 = "sh";
        const std::string base = StartText + StartingLine(std::string(c.command) + " ", "03:00") + "\r03:00:00";
        std::string redirection = c.pipe ? "2>&1" : ">\"$2\" 2>&1";
        Ending shared = RunProgram("/bin/sh", {"-c", "exec \"$0\" 03:00 \"$1\" " + redirection, ATCLOCK_BIN, c.command,
                                               dir.At("log")},
                                   options);
        EXPECT_EQ(shared.exitCode, 0);
        std::string log = c.pipe ? shared.out : dir.Read("log");
        EXPECT_EQ(log, base + c.after) << Escaped(log);
    }
    // Apart, standard output's bytes are the system's own.
    ScratchDir dir;
    Launch options;
    options.env = FrozenClock("03:00:00");
    options.env.push_back(std::string("COMSPEC=") + KVCOMMAND_BIN);
    options.argv0 = "sh";
    Ending apart = RunProgram("/bin/sh", {"-c", "exec \"$0\" 03:00 printf x >\"$1\" 2>\"$2\"", ATCLOCK_BIN,
                                          dir.At("out"), dir.At("err")},
                              options);
    EXPECT_EQ(apart.exitCode, 0);
    EXPECT_EQ(dir.Read("out"), StartText + StartingLine("printf x ", "03:00") + "\r03:00:00x");
    EXPECT_EQ(dir.Read("err"), "");
}

// A COMSPEC that is a DOS path longer than 79 characters is cut: the whole
// path is named beside the failure of the cut one.
TEST(AtclockRun, CutComspecIsNamedWhole) {
    ScratchDir dir;
    std::string comspec = "C:\\" + std::string(80, 'd') + "\\kvcommand";
    Launch options;
    options.env = FrozenClock("03:00:00");
    options.env.push_back("DOSDRIVE_C=" + dir.path);
    options.env.push_back("COMSPEC=" + comspec);
    Ending r = RunProgram(ATCLOCK_BIN, {"05:00", "rec"}, options);
    std::string cut = comspec.substr(0, 79);
    std::string hostCut = dir.path + "/" + std::string(76, 'd');
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, StartText + "\r\nUnable to start " + comspec + "\r\n") << Escaped(r.out);
    EXPECT_TRUE(SafeLinesHolding(r.err, {{"atclock: warning: " + comspec + ": ", "79", cut},
                                         {"atclock: " + hostCut + ": "}}))
        << Escaped(r.err);
}

// Host paths stay whole, however long the directory: the kvcommand shipped
// beside the program (COMSPEC unset) and a COMSPEC that names a host file.
TEST(AtclockRun, InterpreterInALongDirectoryStarts) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    const std::string longDir = std::string(90, 'd') + "/";
    for (bool comspecSet : {false, true}) {
        SCOPED_TRACE(comspecSet ? "COMSPEC names it" : "COMSPEC unset");
        ScratchDir dir;
        std::string program = CopyOfProgram(dir, ATCLOCK_BIN, longDir + "atclock");
        std::string interpreter = CopyOfProgram(dir, WriteRecorder(dir), longDir + "kvcommand");
        Launch options;
        options.env = FrozenClock("03:00:00");
        if (comspecSet) options.env.push_back("COMSPEC=" + interpreter);
        else options.unsetEnv = {"COMSPEC"};
        Ending r = RunProgram(program, {"03:00", "job"}, options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, StartText + StartingLine("job ", "03:00") + "\r03:00:00") << Escaped(r.out);
        EXPECT_EQ(dir.Read("args"), "/C\njob\n");
        EXPECT_TRUE(SafeLinesHolding(r.err, {{interpreter + ": ", "exit code 7"}})) << Escaped(r.err);
    }
}

}  // namespace

// The command starts with the signals as ATCLOCK was started with them:
// those ignored then (a shell's trap '') ignored still; SIGPIPE and
// SIGXFSZ, which ATCLOCK ignores for itself, and every signal it handles at
// their default. The shell that starts ATCLOCK notes its own set first.
TEST(AtclockRun, TheCommandStartsWithTheSignalsAtclockWasStartedWith) {
    ScratchDir dir;
    dir.Write("signals.sh", "#!/bin/sh\ngrep '^SigIgn' /proc/$$/status > \"" + dir.At("command") + "\"\n");
    chmod(dir.At("signals.sh").c_str(), 0755);
    for (const char* ignored : {"", "HUP USR1", "INT QUIT TERM PIPE"}) {
        SCOPED_TRACE(ignored);
        Launch options;
        options.env = FrozenClock("03:00:00");
        options.env.push_back("COMSPEC=" + dir.At("signals.sh"));
        options.argv0 = "sh";
        std::string script = std::string("trap '' ") + ignored + " 2>/dev/null; grep '^SigIgn' /proc/self/status > \"$1\"; " +
                             "shift; exec \"$@\"";
        Ending r = RunProgram("/bin/sh", {"-c", script, "sh", dir.At("start"), ATCLOCK_BIN, "03:00", "job"}, options);
        EXPECT_EQ(r.exitCode, 0) << Escaped(r.err);
        ASSERT_FALSE(dir.Read("start").empty());
        EXPECT_EQ(dir.Read("command"), dir.Read("start"));
    }
}
