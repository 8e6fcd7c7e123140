// atclock(1) against the program: every line its DIAGNOSTICS section lists
// is one the program writes, each made by a run of its own here, with the
// page's example paths standing for the test's directories and "..." for
// any text. A line on the page without a run here, or a run whose line is
// not on the page, fails the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atclock_runs.h"
#include "emulation.h"

namespace {

// The texts of the page's ".It Li" items under DIAGNOSTICS, as the page
// shows them (\e is a backslash).
std::vector<std::string> PageDiagnostics() {
    // A page that cannot be opened gives an empty list, and the test then fails on each of its
    // cases as "not on the page".
    std::ifstream page(std::string(KV_SOURCE_DIR) + "/man/atclock.1");
    std::vector<std::string> lines;
    bool inSection = false;
    for (std::string line; std::getline(page, line);) {
        // Every section heading sets the flag anew, so the section ends at the next ".Sh" line.
        if (line.rfind(".Sh ", 0) == 0) inSection = line == ".Sh DIAGNOSTICS";
        if (!inSection || line.rfind(".It Li \"", 0) != 0) continue;
        // The 8 skipped characters are the macro with its opening quote. The text ends at the last
        // quote on the line, so quotes inside it are kept.
        std::string text = line.substr(8, line.rfind('"') - 8);
        for (size_t at; (at = text.find("\\e")) != std::string::npos;) text.replace(at, 2, "\\");
        lines.push_back(text);
    }
    return lines;
}

// The page's line as a pattern: its text exactly, "..." any text.
std::regex PatternOf(const std::string& pageLine) {
    // The characters with a meaning in a pattern. Without the escape, the brackets of "(error 2)"
    // would form a group and the line as written would not match.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    for (size_t from = 0;;) {
        size_t dots = pageLine.find("...", from);
        // On the last piece dots is npos, and substr cuts the huge length down to the rest of the
        // line. In the replacement, "$&" is the matched character, so "(" becomes "\(".
        pattern += std::regex_replace(pageLine.substr(from, dots - from), special, R"(\$&)");
        if (dots == std::string::npos) break;
        pattern += ".*";
        // Goes on behind the three dots, so they are never escaped as text: "BBS\...\KV" becomes
        // "BBS\\.*\\KV".
        from = dots + 3;
    }
    return std::regex(pattern);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // An empty search text is found at every position and would loop forever, hence the guard. The
    // search goes on behind the inserted text, so a replacement that holds the search text is not
    // replaced again.
    for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Takes the environment as NAME=value entries to set and bare names to unset. The input matters to
// runs that would wait: an Escape byte there ends them.
Ending Run(const std::vector<std::string>& args, std::vector<std::string> env, const std::vector<std::string>& unset = {},
           const std::string& input = "", const std::string& program = ATCLOCK_BIN) {
    Launch options;
    options.env = std::move(env);
    options.unsetEnv = unset;
    options.input = input;
    return RunProgram(program, args, options);
}

std::vector<std::string> Frozen(const std::string& time, const std::string& comspec) {
    std::vector<std::string> env = FrozenClock(time);
    env.push_back("COMSPEC=" + comspec);
    return env;
}

// The Utc texts go into the clock file, the Shown texts are what the program then writes in its
// zone: in Europe/Berlin 2027-03-28 00:59:59 is shown as 01:59:59, and one second later 01:00:00
// as 03:00:00.
struct Jump {
    std::string fromUtc, fromShown, toUtc, toShown;
};

// A run under the clock file, rewritten once its first reading has shown
// twice; the run ends by itself or, once the second reading has shown
// twice, by SIGTERM.
Ending RunOverJump(const ScratchDir& dir, const std::string& zone, bool realBootClock, const std::string& target,
                   const Jump& jump) {
    const std::string clock = dir.At("clock");
    SetClockFile(clock, jump.fromUtc);
    Launch options = {.env = ClockFromFile(clock, zone, realBootClock), .timeoutMs = 30000};
    options.env.push_back("COMSPEC=" + WriteRecorder(dir));
    // A local copy, since a lambda cannot capture jump.toUtc by its plain name; the step then
    // holds its own strings.
    const std::string next = jump.toUtc;
    // The carriage return ties the match to the clock text and not to a time elsewhere in the
    // output. Rewriting the file before the first reading was shown would leave the program no
    // jump to see.
    options.steps = {{.when = "\r" + jump.fromShown, .times = 2, .act = [clock, next] { SetClockFile(clock, next); }},
                     {.when = "\r" + jump.toShown, .times = 2, .signal = SIGTERM}};
    return RunProgram(ATCLOCK_BIN, {target, "rec"}, options);
}

struct PageCase {
    std::string line;  // as the page lists it
    // The run, in its scratch directory; its standard error.
    std::function<std::string(const ScratchDir&)> run;
    // "@" stands for the scratch directory, whose path is not known until the case runs.
    std::string hostPath = "";  // a path in the run's lines that the page shows as pagePath
    std::string pagePath = "";
};

// Executable, but no program the host can run.
std::string NoProgram(const ScratchDir& dir) {
    // The bytes are no program header and no script line. With the execute bit set below, the file
    // passes a permission check, so the failure comes only when it is started: error 11, not 5.
    dir.Write("kvcommand", std::string("\x7f\x01\x02garbage", 10));
    chmod(dir.At("kvcommand").c_str(), 0755);
    return dir.At("kvcommand");
}

const std::string KvcommandDir = std::string(KVCOMMAND_BIN).substr(0, std::string(KVCOMMAND_BIN).rfind('/'));
// 87 characters before the file name, so a cut at 79 falls among the D's: 72 of them stay and
// "\KVCOMMAND" is lost.
const std::string LongDosDir = "C:\\BBS\\" + std::string(80, 'D');

std::vector<PageCase> Cases() {
    return {
        {"atclock: COMSPEC: not set (error 2)",
         [](const ScratchDir& dir) {
             // The copy stands alone in the only directory on PATH, so with COMSPEC unset there is
             // no kvcommand to fall back on.
             std::string alone = CopyOfProgram(dir, ATCLOCK_BIN, "alone/atclock");
             return Run({"05:00", "rec"}, {"PATH=" + dir.At("alone")}, {"COMSPEC"}, "", alone).err;
         }},
        {"atclock: /usr/local/bin/kvcomand: No such file or directory (error 2)",
         [](const ScratchDir& dir) { return Run({"05:00", "rec"}, {"COMSPEC=" + dir.At("kvcomand")}).err; }, "@",
         "/usr/local/bin"},
        {"atclock: /no/such/dir/kvcommand: No such file or directory (error 3)",
         [](const ScratchDir&) { return Run({"05:00", "rec"}, {"COMSPEC=/no/such/dir/kvcommand"}).err; }},
        {"atclock: X:\\KVCOMMAND: drive X: has no DOSDRIVE_X variable (error 3)",
         [](const ScratchDir&) { return Run({"05:00", "rec"}, {"COMSPEC=X:\\KVCOMMAND"}, {"DOSDRIVE_X"}).err; }},
        {"atclock: /usr/local/bin/kvcommand: Permission denied (error 5)",
         [](const ScratchDir& dir) {
             // Not made executable, unlike the file from NoProgram, so the answer is error 5.
             dir.Write("kvcommand", "plain text\n");
             return Run({"05:00", "rec"}, {"COMSPEC=" + dir.At("kvcommand")}).err;
         },
         "@", "/usr/local/bin"},
        {"atclock: /usr/local/bin/kvcommand: Exec format error (error 11)",
         [](const ScratchDir& dir) { return Run({"03:00", "rec"}, Frozen("03:00:00", NoProgram(dir))).err; }, "@",
         "/usr/local/bin"},
        {"atclock: warning: 7:30: not a time written HH:MM; read by position, it waits for 00:00",
         [](const ScratchDir& dir) { return Run({"7:30", "rec"}, Frozen("12:00:00", WriteRecorder(dir)), {}, "\x1b").err; }},
        {"atclock: warning: 25:00: not a time from 00:00 to 23:59; the clock never shows it, so it waits until Escape",
         [](const ScratchDir& dir) {
             return Run({"25:00", "rec"}, Frozen("12:00:00", WriteRecorder(dir)), {}, "\x1b").err;
         }},
        {"atclock: /bin/bash: a Unix shell takes no /C, so the command would not run; leave COMSPEC unset to use kvcommand",
         [](const ScratchDir&) { return Run({"03:00", "rec"}, {"COMSPEC=/bin/bash"}).err; }},
        {"atclock: warning: /usr/bin/kvcommand: the command ended with exit code 3",
         [](const ScratchDir&) { return Run({"03:00", "exit", "3"}, Frozen("03:00:00", KVCOMMAND_BIN)).err; },
         KvcommandDir, "/usr/bin"},
        {"atclock: warning: /usr/bin/kvcommand: the command was killed by signal 9 (Killed)",
         [](const ScratchDir&) {
             // No shell reads these arguments here; "$$" reaches the /bin/sh that kvcommand runs,
             // which puts in its own process number and kills itself.
             return Run({"03:00", "kill", "-KILL", "$$"}, Frozen("03:00:00", KVCOMMAND_BIN)).err;
         },
         KvcommandDir, "/usr/bin"},
        {"atclock: warning: C:\\BBS\\...\\KVCOMMAND: longer than 79 characters, cut to C:\\BBS\\...",
         [](const ScratchDir& dir) {
             // Drive C needs its variable, or the run would end with the line about a missing
             // DOSDRIVE variable.
             return Run({"05:00", "rec"}, {"DOSDRIVE_C=" + dir.path, "COMSPEC=" + LongDosDir + "\\KVCOMMAND"}).err;
         }},
        {"atclock: warning: the clock went from 2027-03-28 01:59:59 to 2027-03-28 03:00:00 without showing 02:30; "
         "starting the command now",
         [](const ScratchDir& dir) {
             // Passing over 02:30 starts the command at once, so this run can end by itself.
             return RunOverJump(dir, "Europe/Berlin", false, "02:30",
                                {"2027-03-28 00:59:59", "01:59:59", "2027-03-28 01:00:00", "03:00:00"})
                 .err;
         }},
        {"atclock: warning: the clock went from 2026-12-01 22:00:00 to 2027-01-04 07:00:00, more than three hours "
         "ahead of the time that passed: read as the clock being set right, not as 03:00 gone by; waiting for the next "
         "03:00",
         [](const ScratchDir& dir) {
             // The clock gains 33 days and 9 hours within moments, far over the three hours. No
             // command starts and the wait goes on, so SIGTERM has to end the run.
             return RunOverJump(dir, "UTC", true, "03:00",
                                {"2026-12-01 22:00:00", "22:00:00", "2027-01-04 07:00:00", "07:00:00"})
                 .err;
         }},
        {"atclock: warning: DOSCODEPAGE=1251: unknown code page, showing code page 437; accepted: 437, 737, ...",
         [](const ScratchDir&) { return Run({}, {"DOSCODEPAGE=1251"}).err; }},
        {"atclock: command line longer than 127 characters",
         [](const ScratchDir&) { return Run({"03:00", std::string(130, 'x')}, {}).err; }},
        {"atclock: command tail for the command interpreter longer than 126 characters",
         [](const ScratchDir&) {
             // The command text is 12 words of 9 letters with a blank each, then "ab" and a blank:
             // 123 characters. With " /C " before it that makes 127, one over the limit. The short
             // time "0" keeps ATCLOCK's own command line at 125, within its 127, so the other
             // refusal does not come first.
             std::vector<std::string> args = {"0"};
             for (int i = 0; i < 12; ++i) args.push_back("abcdefghi");
             args.push_back("ab");
             return Run(args, {}).err;
         }},
    };
}

TEST(AtclockPage, EveryDiagnosticLineIsOneTheProgramWrites) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    std::vector<std::string> page = PageDiagnostics();
    std::set<std::string> onPage(page.begin(), page.end());
    std::set<std::string> run;
    for (const PageCase& c : Cases()) {
        SCOPED_TRACE(c.line);
        // Noted before the run, so the check at the end tells only whether a line has a case; a
        // wrong output is reported here, under its own line.
        run.insert(c.line);
        EXPECT_EQ(onPage.count(c.line), 1u) << "not on the page";
        ScratchDir dir;
        std::string err = c.run(dir);
        // The path goes to the page's form before the comparison, since the pattern holds the
        // page's path as exact text.
        if (!c.hostPath.empty()) err = Replaced(err, c.hostPath == "@" ? dir.path : c.hostPath, c.pagePath);
        bool found = false;
        std::istringstream lines(err);
        // One whole line must match, and others may stand beside it: a cut COMSPEC is also
        // followed by the failure of the cut path.
        for (std::string line; std::getline(lines, line);) found |= std::regex_match(line, PatternOf(c.line));
        EXPECT_TRUE(found) << "not written; standard error: " << Escaped(err);
    }
    // The other direction: a line added to the page without a case in Cases() fails here.
    for (const std::string& line : page) EXPECT_EQ(run.count(line), 1u) << "no run writes " << line;
}

}  // namespace
