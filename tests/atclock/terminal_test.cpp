// ATCLOCK in a pseudo-terminal: the clock line updates in
// place, Escape and a cursor key are told apart, Ctrl-C ends the wait with
// "^C" and exit code 255, and the terminal's settings are put back, also for
// the command interpreter while it runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <termios.h>

#include <regex>
#include <string>
#include <vector>

#include "atclock_runs.h"
#include "emulation.h"

namespace {

// ATCLOCK as the session leader of a fresh pseudo-terminal, whose typed
// control characters echo as "^X", as a new terminal's do.
Launch OnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::vector<RunStep>& steps, int timeoutMs) {
    return Launch{.program = ATCLOCK_BIN, .args = args, .env = env, .terminal = true, .caretEcho = true,
                  .steps = steps, .timeoutMs = timeoutMs};
}

// The clock texts in the output after the text before the wait.
int ClockTexts(const std::string& out) {
    static const std::regex clock("\\r\\d\\d:\\d\\d:\\d\\d");
    return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), clock), std::sregex_iterator()));
}

TEST(AtclockTerminal, ClockUpdatesInPlaceAndOnlyALoneEscapeCancels) {
    ScratchDir dir;
    const std::string waitStartText = " at time 25:00\r\n";
    // Each clock text starts with a CR, the only one after the text before
    // the wait.
    Ending run = RunLaunch(OnTerminal({"25:00", "rec"}, {"COMSPEC=" + WriteRecorder(dir)},
                                {{.when = waitStartText},
                                 // a cursor key starts with ESC but is no Escape
                                 {.when = "\r", .times = 3, .send = "\x1b[A"},
                                 // three clock texts more: the wait went on past the key
                                 {.when = "\r", .times = 3, .send = "\x1b"}},
                                20000));
    ASSERT_GE(run.steps.size(), 2u) << Escaped(run.out);
    size_t waitStart = run.out.find(waitStartText);
    ASSERT_NE(waitStart, std::string::npos) << Escaped(run.out);
    std::string waiting = run.out.substr(waitStart + 16, run.steps[1].outAt - (waitStart + 16));
    EXPECT_GE(ClockTexts(waiting), 3) << Escaped(waiting);
    EXPECT_EQ(waiting.find('\n'), std::string::npos) << Escaped(waiting);
    // While waiting, the keyboard is read key by key without echo.
    EXPECT_EQ(run.steps[1].settings.c_lflag & (ICANON | ECHO), 0u);

    EXPECT_EQ(run.steps.size(), 3u) << "ended on the cursor key: " << Escaped(run.out);
    EXPECT_EQ(run.exitCode, 0) << Escaped(run.out);
    EXPECT_FALSE(dir.Exists("args"));
    EXPECT_TRUE(run.terminalKept);
}

TEST(AtclockTerminal, CtrlCEndsTheWaitWithExitCode255) {
    ScratchDir dir;
    Ending run = RunLaunch(OnTerminal({"25:00", "rec"}, {"COMSPEC=" + WriteRecorder(dir)},
                                {{.when = " at time 25:00\r\n", .asleep = true, .send = "\x03"}}, 20000));
    ASSERT_EQ(run.steps.size(), 1u) << Escaped(run.out);
    EXPECT_EQ(run.exitCode, 255) << Escaped(run.out);
    // "^C" and a line end stand right behind the last clock text.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\\r\\d\\d:\\d\\d:\\d\\d(\\x1b\\[[0-9;]*m)*\\^C\\r\\n")))
        << Escaped(run.out);
    EXPECT_FALSE(dir.Exists("args"));
    EXPECT_TRUE(run.terminalKept);
}

TEST(AtclockTerminal, TheCommandGetsTheTerminalAsItWasAndCtrlCAlone) {
    // The command interpreter waits for Ctrl-C, which ends it with code 9;
    // ATCLOCK itself must not see the break and ends with 0.
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    ScratchDir dir;
    dir.Write("child.sh",
              "#!/bin/sh\n"
              "trap 'echo INT > \"" + dir.At("int") + "\"; exit 9' INT\n"
              "echo ready\n"
              "while :; do sleep 0.05; done\n");
    chmod(dir.At("child.sh").c_str(), 0755);
    std::vector<std::string> env = FrozenClock("03:00:00");
    env.push_back("COMSPEC=" + dir.At("child.sh"));
    Ending run = RunLaunch(OnTerminal({"03:00", "rec"}, env, {{.when = "ready", .send = "\x03"}}, 6000));
    ASSERT_EQ(run.steps.size(), 1u) << Escaped(run.out);
    EXPECT_TRUE(SameTerminalSettings(run.steps[0].settings, run.atStart));
    EXPECT_EQ(run.exitCode, 0) << Escaped(run.out);
    EXPECT_EQ(dir.Read("int"), "INT\n");
    // After the command only its exit code is named (standard error shares
    // the terminal); the terminal itself echoes the "^C". The line the clock
    // left open is ended first: what the command wrote is not ATCLOCK's to know.
    size_t ready = run.out.find("ready\n");
    std::string after = run.out.substr(ready + 6);
    EXPECT_TRUE(std::regex_match(after, std::regex("(\\^C)?\natclock: warning: [^\n]*child\\.sh: [^\n]* exit code 9\n")))
        << Escaped(run.out);
    EXPECT_TRUE(run.terminalKept);
}

// Standard error on the same terminal: the line that names the command's
// end starts a line of its own, not behind the clock reading.
TEST(AtclockTerminal, DiagnosticStartsALine) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    std::vector<std::string> env = FrozenClock("03:00:00");
    env.push_back(std::string("COMSPEC=") + KVCOMMAND_BIN);
    Ending run = RunLaunch(OnTerminal({"03:00", "exit", "1"}, env, {}, 20000));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, StartText + "\r\n\nStarting: exit 1  at time 03:00\r\n\r03:00:00\natclock: warning: " KVCOMMAND_BIN
                           ": the command ended with exit code 1\n")
        << Escaped(run.out);
}

// Single-quoted for a shell command line.
std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The words of an environment, each quoted, for an interactive shell's
// command line.
std::string EnvironmentWords(const std::vector<std::string>& env) {
    std::string words;
    for (const std::string& entry : env) {
        size_t equals = entry.find('=');
        words += entry.substr(0, equals + 1) + ShellWord(entry.substr(equals + 1)) + " ";
    }
    return words;
}

// An interactive shell with job control on a fresh pseudo-terminal, the
// steps typed into it.
Ending InInteractiveShell(const std::vector<RunStep>& steps) {
    return RunLaunch(Launch{.program = "/bin/bash",
                            .args = {"--norc", "--noprofile", "-i"},
                            .env = {"PS1=$ ", "TERM=dumb", "HISTFILE=/dev/null"},
                            .terminal = true,
                            .steps = steps,
                            .timeoutMs = 30000});
}

// Started as a background job of an interactive shell with job control
// (`atclock HH:MM cmd &`), ATCLOCK draws no clock while the shell has the
// terminal, so nothing lands on the prompt line; brought to the foreground
// (`fg`) it draws the clock again and takes its keys: Escape ends the wait.
TEST(AtclockTerminal, NoClockWhileABackgroundJob) {
    ScratchDir dir;
    std::string command = EnvironmentWords(FrozenClock("12:00:00"));
    command += "COMSPEC=" + ShellWord(WriteRecorder(dir)) + " " + ShellWord(ATCLOCK_BIN) + " 25:00 rec &\n";
    const std::string waitStart = " at time 25:00\r\n";
    const std::string clock = "\r12:00:00";
    Ending run = RunLaunch(Launch{.program = "/bin/bash",
                                  .args = {"--norc", "--noprofile", "-i"},
                                  .env = {"PS1=$ ", "TERM=dumb", "HISTFILE=/dev/null"},
                                  .terminal = true,
                                  .steps = {{.when = "$ ", .send = command},
                                            {.when = waitStart, .send = "sleep 1; echo WAITED''OUT\n"},
                                            {.when = "WAITEDOUT", .send = "fg\n"},
                                            {.when = clock, .times = 2, .send = "\x1b"},
                                            {.when = "$ ", .send = "exit\n"}},
                                  .timeoutMs = 20000});
    size_t background = run.out.find(waitStart);
    ASSERT_NE(background, std::string::npos) << Escaped(run.out);
    background += waitStart.size();
    size_t waited = run.out.find("WAITEDOUT", background);
    ASSERT_NE(waited, std::string::npos) << Escaped(run.out);
    EXPECT_EQ(run.out.substr(background, waited - background).find(clock), std::string::npos)
        << "a clock over the prompt: " << Escaped(run.out.substr(background, waited - background));
    EXPECT_NE(run.out.find(clock, waited), std::string::npos) << Escaped(run.out);
    EXPECT_EQ(run.steps.size(), 5u) << "Escape was not taken in the foreground: " << Escaped(run.out);
    EXPECT_EQ(run.exitCode, 0) << Escaped(run.out);
    EXPECT_FALSE(dir.Exists("args")) << "Escape did not end the wait";
}

// A waiting ATCLOCK that is a background job of an interactive shell ends
// on SIGTERM, SIGHUP (as when the session that started it drops) and a
// SIGINT sent to it, within its cycle, with 255: the shell's `wait` returns.
// So does one stopped with Ctrl-Z and sent on with `bg`. The shell's
// terminal settings are those it had before the job.
TEST(AtclockTerminal, ABackgroundJobEndsOnEndSignalsAndABreak) {
    const struct {
        const char* what;
        bool stoppedFirst;    // started in the foreground, then Ctrl-Z and bg
        std::string ending;   // what the shell sends the job
        std::string redirection = "";
    } cases[] = {
        {"SIGTERM", false, "kill -TERM %1"},
        {"SIGHUP", false, "kill -HUP %1"},
        {"SIGINT", false, "kill -INT %1"},
        {"Ctrl-Z, bg, SIGTERM", true, "bg; sleep 1; kill -TERM %1"},
        {"Ctrl-Z, bg, SIGHUP", true, "bg; sleep 1; kill -HUP %1"},
        {"redirected, SIGTERM", false, "sleep 1; kill -TERM %1", " </dev/null >/dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string start = "s=$(stty -g); " + EnvironmentWords(FrozenClock("12:00:00")) + "COMSPEC=" +
                            ShellWord(WriteRecorder(dir)) + " " + ShellWord(ATCLOCK_BIN) + " 23:59 rec" +
                            c.redirection + (c.stoppedFirst ? "\n" : " &\n");
        const std::string end = c.ending + "; wait %1; echo \"rc=$?\"; [ \"$(stty -g)\" = \"$s\" ] && echo KEPT''\n";
        std::vector<RunStep> steps = {{.when = "$ ", .send = start}};
        if (c.stoppedFirst) {
            steps.push_back({.when = "\r12:00:00", .times = 2, .send = "\x1a"});
            steps.push_back({.when = "Stopped", .send = end});
        } else {
            steps.push_back({.when = c.redirection.empty() ? " at time 23:59\r\n" : "$ ", .send = end});
        }
        steps.push_back({.when = "KEPT", .send = "exit\n"});
        Ending run = InInteractiveShell(steps);
        EXPECT_FALSE(run.timedOut) << "the job did not end: " << Escaped(run.out);
        EXPECT_EQ(run.steps.size(), steps.size()) << Escaped(run.out);
        EXPECT_NE(run.out.find("rc=255"), std::string::npos) << Escaped(run.out);
        EXPECT_FALSE(dir.Exists("args"));
    }
}

// Whatever ends the wait, the shell's next prompt starts a line, and so
// does the command's output: the clock's line is ended first, on standard
// error (the same terminal). Standard output's own bytes are as ever.
TEST(AtclockTerminal, TheCommandAndThePromptStartALine) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    const struct {
        const char* what;
        std::string command;  // ATCLOCK's arguments, as typed
        std::string key;      // typed once the clock shows, if any
        std::string shown;    // what follows the clock text, up to the next prompt
    } cases[] = {
        {"Escape", "23:59 rec", "\x1b", "\n"},
        {"Ctrl-C", "23:59 rec", "\x03", "^C\r\n"},
        {"a command that writes nothing", "12:00 true", "", "\n"},
        {"a command that writes a line", "12:00 'echo rc=0'", "", "\nrc=0\n"},
        {"a command that is not found", "12:00 nosuchcmd", "",
         "\nsh: 1: nosuchcmd: not found\natclock: warning: " KVCOMMAND_BIN ": the command ended with exit code 127\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string start = EnvironmentWords(FrozenClock("12:00:00")) + "COMSPEC=" + ShellWord(KVCOMMAND_BIN) + " " +
                            ShellWord(ATCLOCK_BIN) + " " + c.command + "\n";
        std::vector<RunStep> steps = {{.when = "$ ", .send = start}};
        if (!c.key.empty()) steps.push_back({.when = "\r12:00:00", .times = 2, .send = c.key});
        steps.push_back({.when = "$ ", .send = "echo DONE''\n"});
        steps.push_back({.when = "DONE\n", .send = "exit\n"});
        Ending run = InInteractiveShell(steps);
        EXPECT_EQ(run.steps.size(), steps.size()) << Escaped(run.out);
        size_t clock = run.out.rfind("\r12:00:00");
        ASSERT_NE(clock, std::string::npos) << Escaped(run.out);
        EXPECT_EQ(run.out.substr(clock + 9, c.shown.size() + 2), c.shown + "$ ") << Escaped(run.out);
    }
}

}  // namespace
