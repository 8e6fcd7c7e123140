// DESCFIND's lines on standard error, as a person at a terminal meets them:
// a name holding control bytes never reaches the terminal raw, a suggested
// command converts the file it names when pasted and runs nothing else, and
// a path cut to its DOS length is named whole. Console text and exit codes
// are the program's own and are checked elsewhere.
#include <gtest/gtest.h>
#include <dirent.h>

#include <set>
#include <string>
#include <vector>

#include "diagnostic_lines.h"
#include "program_run.h"
#include "scratch_dir.h"

namespace {

// DESCFIND started as <dir>/<program> in dir, with its setup places there too.
Ending RunDescfind(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& program = "descfind") {
    dir.Write("dl/FOO.ZIP", "");
    Launch options;
    options.workDir = dir.path;
    options.argv0 = dir.At(program);
    options.env = {"HOME=" + dir.At("home")};
    options.unsetEnv = {"XDG_CONFIG_HOME"};
    return RunProgram(DESCFIND_BIN, args, options);
}

std::set<std::string> Names(const std::string& path) {
    std::set<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

struct ControlCase {
    std::string list;   // a list path in the configuration
    std::string shown;  // how standard error shows it
};

const ControlCase ControlCases[] = {
    {"x\x1B[2Jy.lst", "x\\033[2Jy.lst"},
    {"a\x07\x08\x7F.lst", "a\\007\\010\\177.lst"},
    {"c1\xC2\x9B" "2J.lst", "c1\\302\\2332J.lst"},
    {"raw\x9B" "2J.lst", "raw\\2332J.lst"},
    {"caf\xC3\xA9.lst", "caf\xC3\xA9.lst"},
};

// The failure line for a list that cannot be opened names it escaped.
TEST(DescfindDiagnostics, ControlBytesInANameAreShownEscaped) {
    for (const ControlCase& c : ControlCases) {
        SCOPED_TRACE(Escaped(c.list));
        ScratchDir dir;
        dir.Write("descfind.cfg", c.list + " 1 14\r\n");
        Ending r = RunDescfind(dir, {"dl/*.*"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(SafeLinesHolding(r.err, {{"descfind: " + c.shown + ": ", "(error 2)"}})) << Escaped(r.err);
    }
}

// A refusal goes through the same writer: the program's name is shown escaped.
TEST(DescfindDiagnostics, RefusalShowsTheProgramNameEscaped) {
    ScratchDir dir;
    Ending r = RunDescfind(dir, {std::string(130, 'a')}, "x\x1B[2Jdescfind");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(SafeLinesHolding(r.err, {{"x\\033[2Jdescfind: ", "127"}})) << Escaped(r.err);
}

struct PasteCase {
    std::string program;  // where the program (and its configuration) lies
    std::string list;     // the list read, "" for none: the configuration has LF ends
};

const PasteCase PasteCases[] = {
    {"My BBS/descfind", ""},
    {"sub\\101/descfind", ""},  // the text \101 in the word stays itself
    {"descfind", "L`touch${IFS}x`.LST"},
    {"descfind", "-n.LST"},
    {"descfind", "it's.LST"},
};

// The LF warning's command, pasted into a shell in the same directory,
// converts the file it warned of and runs nothing else.
TEST(DescfindDiagnostics, LineFeedSuggestionIsSafeToPaste) {
    for (const PasteCase& c : PasteCases) {
        SCOPED_TRACE(c.program + " " + c.list);
        ScratchDir dir;
        std::string config = c.program.substr(0, c.program.size() - 8) + "descfind.cfg";
        std::string lfFile = c.list.empty() ? config : c.list;
        dir.Write(config, c.list.empty() ? "all.lst 1 14\n" : c.list + " 1 14\r\n");
        if (c.list.empty()) dir.Write("all.lst", "FOO.ZIP  foo\r\n");
        else dir.Write(c.list, "FOO.ZIP  foo\nBAR.ZIP  bar\n");
        Ending r = RunDescfind(dir, {"dl/*.*"}, c.program);
        ASSERT_TRUE(SafeLinesHolding(r.err, {{"sed -i "}})) << Escaped(r.err);
        std::string command = r.err.substr(r.err.find("sed -i "));
        command.pop_back();  // its line end
        std::set<std::string> before = Names(dir.path);
        std::string lfBytes = dir.Read(lfFile);
        Launch shell;
        shell.workDir = dir.path;
        Ending pasted = RunProgram("/bin/sh", {"-c", command}, shell);
        EXPECT_EQ(pasted.exitCode, 0) << Escaped(pasted.err);
        std::string converted;
        for (char byte : lfBytes) converted += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
        EXPECT_EQ(Escaped(dir.Read(lfFile)), Escaped(converted));
        EXPECT_EQ(Names(dir.path), before) << "the command made or removed a file";
    }
}

// A name with control bytes is shown escaped, which is not its name; the
// command names it in dollar quotes, every control, quote and backslash an
// octal escape. Pasted into a shell that has them (bash), it converts the
// file; a shell without them (dash) takes the word for one quoted name that
// is not there, and runs nothing else either.
TEST(DescfindDiagnostics, CommandForANameWithControlBytes) {
    const struct {
        std::string list;
        std::string shown;  // the object, escaped
        std::string word;   // the command's shell word
    } cases[] = {
        {"x\x1B[2J.LST", "x\\033[2J.LST", "$'x\\033[2J.LST'"},
        {"it's\x07.LST", "it's\\007.LST", "$'it\\047s\\007.LST'"},
        {"-\x9B" "1\xC3\xA9\xFF.LST", "-\\2331\xC3\xA9\xFF.LST", "$'./-\\2331\xC3\xA9\\377.LST'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Escaped(c.list));
        ScratchDir dir;
        dir.Write("descfind.cfg", c.list + " 1 14\r\n");
        dir.Write(c.list, "FOO.ZIP  foo\nBAR.ZIP  bar\n");
        Ending r = RunDescfind(dir, {"dl/*.*"});
        std::string line = "descfind: warning: " + c.shown +
                           ": lines end in LF alone, so the file reads as one line; convert it to CR LF: sed -i "
                           "'s/\\r*$/\\r/' " + c.word;
        ASSERT_TRUE(SafeLinesHolding(r.err, {{line}})) << Escaped(r.err);
        EXPECT_EQ(ErrorLines(r.err)[0], line) << Escaped(r.err);
        std::string command = line.substr(line.find("sed -i "));
        std::set<std::string> before = Names(dir.path);
        Launch shell;
        shell.workDir = dir.path;
        RunProgram("/bin/sh", {"-c", command}, shell);
        EXPECT_EQ(Names(dir.path), before) << "the command made or removed a file";
        EXPECT_EQ(Escaped(dir.Read(c.list)), Escaped("FOO.ZIP  foo\nBAR.ZIP  bar\n"));
        Ending pasted = RunProgram("/bin/bash", {"-c", command}, shell);
        EXPECT_EQ(pasted.exitCode, 0) << Escaped(pasted.err);
        EXPECT_EQ(Escaped(dir.Read(c.list)), Escaped("FOO.ZIP  foo\r\nBAR.ZIP  bar\r\n"));
        EXPECT_EQ(Names(dir.path), before) << "the command made or removed a file";
    }
}

// A path longer than 79 characters is cut before it is used; a line names
// it whole and where it was cut, besides the line for the cut path's failure.
TEST(DescfindDiagnostics, CutPathIsNamedWhole) {
    std::string longName = std::string(70, 'n') + "/" + std::string(20, 'm');
    const struct {
        const char* what;
        bool inConfiguration;  // a list path; otherwise the search pattern
    } cases[] = {{"list", true}, {"pattern", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string path = longName + (c.inConfiguration ? ".lst" : "/*.*");
        dir.Write("descfind.cfg", c.inConfiguration ? path + " 1 14\r\n" : "all.lst 1 14\r\n");
        Ending r = RunDescfind(dir, {c.inConfiguration ? "dl/*.*" : path});
        EXPECT_EQ(r.exitCode, 0);
        std::string cut = path.substr(0, 79);
        EXPECT_TRUE(SafeLinesHolding(r.err, {{"descfind: warning: " + path + ": ", "79", cut}, {"descfind: " + cut}}))
            << Escaped(r.err);
    }
}

}  // namespace

namespace {

// A wildcard the shell expanded past 127 characters is refused as before,
// and the line says to quote it; one long argument is not a wildcard.
TEST(DescfindDiagnostics, LongExpandedWildcardSaysToQuoteIt) {
    ScratchDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("dl/FILE" + std::to_string(i) + ".ZIP");
    Ending expanded = RunDescfind(dir, names);
    EXPECT_EQ(expanded.exitCode, 1);
    EXPECT_EQ(expanded.out, "");
    EXPECT_EQ(expanded.err,
              "descfind: command line longer than 127 characters; quote a wildcard so the shell does not expand it: "
              "descfind '*.*'\n");
    Ending single = RunDescfind(dir, {std::string(130, 'a')});
    EXPECT_EQ(single.exitCode, 1);
    EXPECT_EQ(single.err, "descfind: command line longer than 127 characters\n");
    EXPECT_FALSE(dir.Exists("FILES.BBS"));
}

// A list path with a blank, split by the configuration line: after the
// failure's line, the ways round, the drive setting safe to paste.
TEST(DescfindDiagnostics, ListPathSplitAtABlankGetsTheWaysRound) {
    ScratchDir dir;
    dir.Write("my lists/all.lst", "FOO.ZIP      Foo\r\n");
    std::string path = dir.At("my lists/all.lst");
    dir.Write("descfind.cfg", path + " 1 14\r\n");
    Ending r = RunDescfind(dir, {"dl/*.*"});
    EXPECT_EQ(r.exitCode, 0);
    std::string directory = dir.At("my lists");
    EXPECT_EQ(r.err, "descfind: " + dir.At("my") + ": No such file or directory (error 2)\n"
                     "descfind: " + path + ": a path cannot hold a blank (a configuration line splits at blanks, so the "
                     "list is not found); the ways round: give the list a path without blanks (a link to it), or name its "
                     "directory as a drive: DOSDRIVE_L='" + directory + "' and L:\\all.lst in the configuration line\n");
    // Words that name nothing together get no hint.
    dir.Write("descfind.cfg", dir.At("nothing here.lst") + " 1 14\r\n");
    Ending none = RunDescfind(dir, {"dl/*.*"});
    EXPECT_EQ(ErrorLines(none.err).size(), 1u) << none.err;
    // The way round works: the drive and the name.
    dir.Write("descfind.cfg", "L:\\all.lst 1 14\r\n");
    Launch options;
    options.workDir = dir.path;
    options.argv0 = dir.At("descfind");
    options.env = {"HOME=" + dir.At("home"), "DOSDRIVE_L=" + directory};
    Ending drive = RunProgram(DESCFIND_BIN, {"dl/*.*"}, options);
    EXPECT_EQ(drive.err, "");
    EXPECT_NE(dir.Read("FILES.BBS").find("FOO.ZIP      Foo\r\n"), std::string::npos);
}

}  // namespace
