// Whole-program behaviour through the probe: argument 0 and the command
// tail, the screen driver with and without a terminal, and key reading.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_dir.h"

namespace {

// The probe in a pseudo-terminal, its controlling terminal, so Ctrl-C typed
// on it is a break; typed control characters echo as "^X". With keys or a
// signal, the run waits for "ready", then types the keys in one write and
// sends the signal.
Ending RunProbeOnTerminal(const std::vector<std::string>& env, const std::string& keys, int signal = 0) {
    Launch launch{.program = PROBE_BIN, .env = env, .terminal = true, .caretEcho = true};
    if (!keys.empty() || signal != 0) launch.steps = {{.when = "ready\n", .send = keys, .signal = signal}};
    return RunLaunch(launch);
}

// The terminal had echo and canonical mode back at the end.
bool Restored(const Ending& run) { return (run.atEnd.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON); }

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : path;
}

TEST(ProbeArguments, ArgumentZero) {
    ScratchDir dir;
    std::string home = RealPath(dir.path);
    ASSERT_EQ(symlink(PROBE_BIN, (home + "/lookup").c_str()), 0);
    ASSERT_EQ(symlink(PROBE_BIN, (home + "/tool.com").c_str()), 0);
    const struct {
        std::string argv0;
        std::string path;  // PATH for the run; empty: unchanged
        std::string expected;
    } cases[] = {
        {PROBE_BIN, "", std::string(PROBE_BIN) + ".EXE"},
        {"./lookup", "", home + "/lookup.EXE"},     // relative: from the working directory; link kept
        {"lookup", "/nonexistent:" + home, home + "/lookup.EXE"},  // no slash: found on PATH
        {"tool.com", "/nonexistent:" + home, home + "/tool.com"},  // an extension stays alone
    };
    for (const auto& c : cases) {
        Launch options;
        options.workDir = home;
        options.argv0 = c.argv0;
        if (!c.path.empty()) options.env.push_back("PATH=" + c.path);
        Ending run = RunProgram(PROBE_BIN, {}, options);
        EXPECT_EQ(run.exitCode, 0) << c.argv0;
        EXPECT_EQ(run.out, "N=0\n0=" + c.expected + "\n1=\n") << c.argv0;
    }
}

TEST(ProbeArguments, CommandTail) {
    std::string longArg(124, 'y');
    const struct {
        std::vector<std::string> args;
        std::string shown;  // lines after argument 0
    } cases[] = {
        {{"a", "b c", "  d"}, "N=4\n1=a\n2=b\n3=c\n4=d\n5=\n"},
        {{"x\ty", "", "z"}, "N=3\n1=x\n2=y\n3=z\n4=\n"},
        {{"*.*"}, "N=1\n1=*.*\n2=\n"},
        {{"ab", longArg}, "N=2\n1=ab\n2=" + std::string(124, 'y') + "\n3=\n"},  // a tail of 127, the most there is
    };
    for (const auto& c : cases) {
        Ending run = RunProgram(PROBE_BIN, c.args);
        std::string out = run.out;
        size_t zero = out.find("\n0=");
        ASSERT_NE(zero, std::string::npos);
        size_t rest = out.find('\n', zero + 1);
        EXPECT_EQ(out.substr(0, zero + 1) + out.substr(rest + 1), c.shown) << Escaped(out);
    }
}

TEST(ProbeScreen, TerminalAndPlainOutput) {
    Launch options;
    options.env.push_back("PROBE_MODE=screen");
    Ending plain = RunProgram(PROBE_BIN, {}, options);
    EXPECT_EQ(plain.out, "A\u263A\u2502\r\nCB") << Escaped(plain.out);
    EXPECT_EQ(plain.exitCode, 0x1E);

    Ending run = RunProbeOnTerminal({"PROBE_MODE=screen"}, "");
    EXPECT_EQ(run.out,
              "\x1B[0;30;47mA\u263A\u2502\r\n\x1B[2J\x1B[H"  // 70h: black on light grey
              "\x1B[0mC"                                     // 07h: the terminal's own colours
              "\x1B[0;93;44mB"                               // 1Eh: yellow on blue
              "\x1B[0m"                                      // colours reset at the end
              "\n")                                          // the line ended, on standard error
        << Escaped(run.out);
    EXPECT_EQ(run.exitCode, 0x1E);
    EXPECT_TRUE(Restored(run));
}

TEST(ProbeKeys, SequencesBecomeExtendedKeys) {
    const struct {
        std::string keys;
        int count;
        std::string codes;
    } cases[] = {
        {"\x1B[A" "q" "\x1BOP" "\x1B[5~" "\x1B[24~", 9, "0 72 113 0 59 0 73 0 134 "},
        {"\x1B", 1, "27 "},                                  // a lone ESC
        {"\x1B[Z" "\x1Bx", 5, "27 91 90 27 120 "},           // unknown sequences keep their bytes
        {"\x1B[1;5A" "\x1B[6;2~", 4, "0 72 0 81 "},              // modifiers left out
    };
    for (const auto& c : cases) {
        Ending run = RunProbeOnTerminal({"PROBE_MODE=keys", "PROBE_KEYS=" + std::to_string(c.count)}, c.keys);
        EXPECT_EQ(run.out, "ready\n" + c.codes + "end\n") << Escaped(run.out);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(Restored(run));
    }
}

}  // namespace

namespace {

TEST(ProbeSignals, BreakAndEndOnTerminal) {
    const struct {
        const char* what;
        std::string mode;
        std::string keys;
        int signal;
        std::string shown;
    } cases[] = {
        {"Ctrl-C in a screen program", "keys", "\x03", 0, "ready\n^C\r\n"},
        {"SIGTERM in a screen program", "keys", "", SIGTERM, "ready\n"},
        {"SIGHUP in a screen program", "keys", "", SIGHUP, "ready\n"},
        {"Ctrl-C in a plain program", "read", "\x03", 0, "ready\n^C"},  // the terminal's own echo
        {"SIGTERM in a plain program", "read", "", SIGTERM, "ready\n"},
    };
    for (const auto& c : cases) {
        Ending run = RunProbeOnTerminal({"PROBE_MODE=" + c.mode}, c.keys, c.signal);
        EXPECT_EQ(run.out, c.shown) << c.what << "\n" << Escaped(run.out);
        EXPECT_EQ(run.exitCode, 255) << c.what;
        EXPECT_TRUE(Restored(run)) << c.what;
    }
}

TEST(ProbeSignals, DivideFaultIsRuntimeError200) {
    Launch options;
    options.env.push_back("PROBE_MODE=divide");
    Ending run = RunProgram(PROBE_BIN, {}, options);
    EXPECT_EQ(run.exitCode, 200);
    EXPECT_EQ(run.out.substr(0, 21), "Runtime error 200 at ") << Escaped(run.out);
    EXPECT_EQ(run.out.size(), 33u) << Escaped(run.out);  // "...at XXXX:XXXX." CR LF
}

// Between the swaps the child has the terminal as it was at start.
TEST(ProbeChild, TerminalSettingsForTheChild) {
    Ending run = RunProbeOnTerminal({"PROBE_MODE=child", "PROBE_CHILD=/bin/stty", "PROBE_TAIL=-a"}, "");
    EXPECT_NE(run.out.find(" icanon"), std::string::npos) << Escaped(run.out);
    EXPECT_NE(run.out.find(" echo "), std::string::npos) << Escaped(run.out);
    EXPECT_NE(run.out.find("back 0\n"), std::string::npos) << Escaped(run.out);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Restored(run));
}

}  // namespace
