// DESCFIND in a pseudo-terminal: the screen is cleared, the banner shows
// black on light grey and later text in the plain attribute, and the
// terminal's settings are as before once it has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "program_run.h"
#include "scratch_dir.h"

namespace {

// Foreground and background colour (0-7, or -1 for the terminal's own) after
// the SGR sequences in text before position end.
struct Colours {
    int foreground = -1, background = -1;
};

Colours ColoursAt(const std::string& text, size_t end) {
    Colours c;
    for (size_t i = text.find("\x1b["); i < end; i = text.find("\x1b[", i + 1)) {
        size_t m = text.find_first_not_of("0123456789;", i + 2);
        if (m == std::string::npos || text[m] != 'm') continue;
        std::string params = text.substr(i + 2, m - i - 2);
        size_t start = 0;
        while (start <= params.size()) {
            size_t semi = params.find(';', start);
            if (semi == std::string::npos) semi = params.size();
            int value = semi == start ? 0 : std::stoi(params.substr(start, semi - start));
            if (value == 0) c = Colours{};
            if (value >= 30 && value <= 37) c.foreground = value - 30;
            if (value >= 40 && value <= 47) c.background = value - 40;
            if (value == 39) c.foreground = -1;
            if (value == 49) c.background = -1;
            start = semi + 1;
        }
    }
    return c;
}

TEST(DescfindOnTerminal, BannerInColoursAndTerminalRestored) {
    ScratchDir dir;
    dir.Write("dl/FOO.ZIP", "");
    dir.Write("descfind.cfg", "all.lst 1 14\r\n");
    dir.Write("all.lst", "FOO.ZIP      Foo\r\n");
    // The configuration file lies beside the name the program is started under.
    Ending run = RunLaunch(Launch{.program = DESCFIND_BIN, .argv0 = dir.At("descfind"), .args = {"dl/*.*"},
                            .workDir = dir.path, .terminal = true});
    ASSERT_EQ(run.exitCode, 0) << run.out;

    size_t clear = run.out.find("\x1b[2J");
    size_t boxCorner = run.out.find("\xE2\x95\x92");  // D5h
    size_t reading = run.out.find("Reading files dl/*.*");
    ASSERT_NE(clear, std::string::npos) << "no clear screen";
    ASSERT_NE(boxCorner, std::string::npos);
    ASSERT_NE(reading, std::string::npos);
    EXPECT_LT(clear, boxCorner);

    Colours banner = ColoursAt(run.out, boxCorner);
    EXPECT_EQ(banner.foreground, 0) << "banner not black on light grey";
    EXPECT_EQ(banner.background, 7) << "banner not black on light grey";
    Colours later = ColoursAt(run.out, reading);
    EXPECT_TRUE(later.foreground == -1 || later.foreground == 7) << "later text not light grey";
    EXPECT_TRUE(later.background == -1 || later.background == 0) << "later text not on black";

    EXPECT_TRUE(run.terminalKept) << "terminal settings not restored";
    EXPECT_EQ(dir.Read("FILES.BBS"), "\r\n - DescFind : all.lst\r\n\r\nFOO.ZIP      Foo\r\n");
}

// A background job of the sysop's shell (`descfind ... &`) leaves the
// terminal's screen alone: no clear screen, no colours; its text lines are
// written as any background program's are, and FILES.BBS is the same.
TEST(DescfindOnTerminal, ABackgroundJobClearsNoScreenAndWritesNoColours) {
    ScratchDir dir;
    dir.Write("dl/FOO.ZIP", "");
    dir.Write("descfind.cfg", "all.lst 1 14\r\n");
    dir.Write("all.lst", "FOO.ZIP      Foo\r\n");
    ASSERT_EQ(symlink(DESCFIND_BIN, dir.At("descfind").c_str()), 0);
    const std::string start = "cd '" + dir.path + "' && ./descfind 'dl/*.*' &\n";
    Ending run = RunLaunch(Launch{.program = "/bin/bash",
                                  .args = {"--norc", "--noprofile", "-i"},
                                  .env = {"PS1=$ ", "TERM=dumb", "HISTFILE=/dev/null"},
                                  .terminal = true,
                                  .steps = {{.when = "$ ", .send = start},
                                            {.when = "$ ", .send = "wait $!; echo \"rc=$?\"\n"},
                                            {.when = "rc=", .send = "exit\n"}},
                                  .timeoutMs = 20000});
    EXPECT_EQ(run.steps.size(), 3u) << Escaped(run.out);
    EXPECT_NE(run.out.find("[1] "), std::string::npos) << "not a job: " << Escaped(run.out);
    EXPECT_NE(run.out.find("rc=0"), std::string::npos) << Escaped(run.out);
    EXPECT_NE(run.out.find("Reading files dl/*.*"), std::string::npos) << Escaped(run.out);
    EXPECT_EQ(run.out.find("\x1b["), std::string::npos) << "a clear screen or a colour: " << Escaped(run.out);
    EXPECT_EQ(dir.Read("FILES.BBS"), "\r\n - DescFind : all.lst\r\n\r\nFOO.ZIP      Foo\r\n");
}

// The banner as a DOS screen with code page 852 loaded showed it: that page
// has letters where 437 has the box's corners (D5h, B8h, D4h, BEh); the
// lines and sides (CDh, B3h) are the same. On a terminal and off one alike.
TEST(DescfindOnTerminal, BannerInTheLoadedCodePage) {
    std::string line;
    for (int i = 0; i < 77; ++i) line += "\u2550";
    const std::string top = "\u0147" + line + "\u015E";     // Ň═…═Ş
    const std::string bottom = "\u010F" + line + "\u017C";  // ď═…═ż
    for (bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        ScratchDir dir;
        Ending run = RunLaunch(Launch{.program = DESCFIND_BIN, .workDir = dir.path, .env = {"DOSCODEPAGE=852"},
                                      .terminal = terminal});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find(top), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\u2502     Filelist description searcher"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(bottom), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("\u2552"), std::string::npos) << "437's corner shown";
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
