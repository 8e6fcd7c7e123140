// DESCFIND run end to end in a scratch directory: the program's path names
// its configuration file beside it, FILES.BBS lies in the working directory,
// and console text, FILES.BBS and the exit code are compared byte for byte.
// Standard output is a pipe, so the console text is the plain glyph stream.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "diagnostic_lines.h"
#include "program_run.h"
#include "scratch_dir.h"

namespace {

const std::string Dl = "dl/";

// The banner as it reaches a pipe: code page 437 box characters in UTF-8.
std::string Banner() {
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    const std::string side = "\xE2\x94\x82";  // B3h
    std::string middle = "     Filelist description searcher 1.20  -  Kelvane BBS utilities";
    middle += std::string(77 - middle.size(), ' ');
    return "\xE2\x95\x92" + repeat("\xE2\x95\x90", 77) + "\xE2\x95\x95\r\n" +  // D5h CDh B8h
           side + middle + side + "\r\n" +                                   // B3h ... B3h
           "\xE2\x95\x98" + repeat("\xE2\x95\x90", 77) + "\xE2\x95\x9B\n\r\n";  // D4h CDh BEh, extra LF
}

const std::string Usage =
    "This program will read all files specified in a directory and search the\r\n"
    "for descriptions in the filelists specified in DESCFIND.CFG\r\n"
    "\nSyntax: DESCFIND path+wildcard\r\n"
    "        DESCFIND C:\\KELVANE\\DOWNLOAD\\*.*\r\n"
    "        DESCFIND C:\\KELVANE\\DOWNLOAD\\*.GIF\r\n";

std::string Summary(int lines, int missing) {
    return "\rLines: " + std::to_string(lines) + ", missing " + std::to_string(missing) +
           "      \r\nLines processed: " + std::to_string(lines) + "\r\n";
}

std::string Header(const std::string& listPath) { return "\r\n - DescFind : " + listPath + "\r\n\r\n"; }

const std::string WorkedList =
    "FOO.ARJ      Foo utility 2.0\r\n"
    "             runs on any PC\r\n"
    "BAZ.ZIP      Something else\r\n"
    "README.TXT   Read this first\r\n";

const std::string WorkedEntries =
    "FOO.ZIP      Foo utility 2.0\r\n"
    "             runs on any PC\r\n"
    "README       Read this first\r\n";

enum class OldFilesBbs { None, ReadOnly, Directory, FullDevice };

struct Case {
    std::string name{};
    std::vector<std::pair<std::string, std::string>> files{};  // path and bytes; "dl/X" is a download
    std::vector<std::string> args{};
    std::string console{};                  // what follows the banner
    std::optional<std::string> filesBbs{};  // nullopt: FILES.BBS must not exist
    std::string input = "";
    std::string program = "descfind";  // the name the program is started under
    OldFilesBbs old = OldFilesBbs::None;
    int exitCode = 0;
    std::string err = "";  // standard error, a pattern: the lines that name a failure or warn
    std::vector<std::string> env{};  // NAME=value, "@" the scratch directory; HOME is @/home
};

// The line that names a failure: "descfind: <object>: <reason> (error N)".
std::string Failure(const std::string& object, const std::string& reason, int number) {
    return "descfind: " + object + ": " + reason + " \\(error " + std::to_string(number) + "\\)\n";
}

std::vector<std::pair<std::string, std::string>> Downloads(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& n : names) files.emplace_back(Dl + n, "");
    return files;
}

std::vector<std::pair<std::string, std::string>> With(std::vector<std::pair<std::string, std::string>> files,
                                                      const std::vector<std::pair<std::string, std::string>>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const auto worked = With(Downloads({"FOO.ZIP", "README"}),
                             {{"descfind.cfg", "all.lst 1 14\r\n"}, {"all.lst", WorkedList}, {"dl/SUBDIR.X/inner", ""}});

    cases.push_back({.name = "UsageWithoutArgument", .console = Usage, .filesBbs = std::nullopt});
    // Beside the program, then the places a Linux install keeps its setup:
    // one line names them all.
    cases.push_back({.name = "MissingConfigFile",
                     .files = Downloads({"FOO.ZIP"}),
                     .args = {"dl/*.*"},
                     .console = "Unable to open config file\r\n",
                     .filesBbs = std::nullopt,
                     .err = Failure("/.*/descfind\\.CFG, /.*/home/\\.config/kelvane-utils/descfind\\.CFG, "
                                    "/etc/kelvane-utils/descfind\\.CFG",
                                    "No such file or directory.*", 2)});
    cases.push_back({.name = "MissingConfigFileWithXdgConfigHome",
                     .files = With(Downloads({"FOO.ZIP"}), {{"home/.config/kelvane-utils/descfind.cfg", "all.lst 1 14\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Unable to open config file\r\n",
                     .filesBbs = std::nullopt,
                     .err = Failure("/.*/descfind\\.CFG, /.*/xdg/kelvane-utils/descfind\\.CFG, "
                                    "/etc/kelvane-utils/descfind\\.CFG",
                                    "No such file or directory.*", 2),
                     .env = {"XDG_CONFIG_HOME=@/xdg"}});
    cases.push_back({.name = "NoFileMatches",
                     .files = With(Downloads({"FOO.ZIP"}), {{"descfind.cfg", "all.lst 1 14\r\n"}}),
                     .args = {"dl/*.GIF"},
                     .console = "Reading files dl/*.GIF\r\nNo files to find\r\n",
                     .filesBbs = std::nullopt,
                     .err = Failure("dl/\\*\\.GIF", "No such file or directory", 18)});
    cases.push_back({.name = "NoSuchDirectory",
                     .files = With(Downloads({"FOO.ZIP"}), {{"descfind.cfg", "all.lst 1 14\r\n"}}),
                     .args = {"nodir/*.*"},
                     .console = "Reading files nodir/*.*\r\nNo files to find\r\n",
                     .filesBbs = std::nullopt,
                     .err = Failure("nodir/\\*\\.\\*", "No such file or directory", 3)});
    // Subdirectories match the pattern but are not collected.
    cases.push_back({.name = "WorkedExample",
                     .files = worked,
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries});
    cases.push_back({.name = "AppendsBehindOldTextCutAtCtrlZ",
                     .files = With(worked, {{"FILES.BBS", "OLD TEXT\r\n\x1A"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nAppending to FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = "OLD TEXT\r\n" + Header("all.lst") + WorkedEntries});
    // Not beside the program: the user's place, under the program's own
    // name in any letter case; beside the program always wins.
    cases.push_back({.name = "ConfigurationInTheUsersPlace",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{"home/.config/kelvane-utils/DESCFIND.CFG", "all.lst 1 14\r\n"}, {"all.lst", WorkedList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries});
    cases.push_back({.name = "ConfigurationInXdgConfigHome",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{"xdg/kelvane-utils/lookup.cfg", "all.lst 1 14\r\n"}, {"all.lst", WorkedList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries,
                     .program = "lookup",
                     .env = {"XDG_CONFIG_HOME=@/xdg"}});
    // Setup places are host paths, found whole however long: a HOME past
    // 44 characters, an XDG_CONFIG_HOME past 52, a program directory past 67.
    const std::string longName = std::string(70, 'l');
    cases.push_back({.name = "ConfigurationUnderALongHome",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{longName + "/.config/kelvane-utils/descfind.cfg", "all.lst 1 14\r\n"},
                                    {"all.lst", WorkedList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries,
                     .env = {"HOME=@/" + longName}});
    cases.push_back({.name = "ConfigurationUnderALongXdgConfigHome",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{longName + "/kelvane-utils/descfind.cfg", "all.lst 1 14\r\n"}, {"all.lst", WorkedList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries,
                     .env = {"XDG_CONFIG_HOME=@/" + longName}});
    cases.push_back({.name = "ConfigurationBesideAProgramInALongDirectory",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{longName + "/descfind.cfg", "all.lst 1 14\r\n"}, {"all.lst", WorkedList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries,
                     .program = longName + "/descfind"});
    cases.push_back({.name = "ConfigurationBesideTheProgramWins",
                     .files = With(worked, {{"home/.config/kelvane-utils/descfind.cfg", "other.lst 1 14\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries});
    // The configuration file is found under the program's own name,
    // whatever its letter case; only the first argument is a pattern.
    cases.push_back({.name = "OtherProgramNameAndSecondArgumentIgnored",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{"LOOKUP.CFG", "all.lst 1 14\r\n"}, {"all.lst", WorkedList}}),
                     .args = {"dl/F*.*", "dl/*.*"},
                     .console = "Reading files dl/F*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(1, 0),
                     .filesBbs = Header("all.lst") + "FOO.ZIP      Foo utility 2.0\r\n             runs on any PC\r\n",
                     .program = "lookup",
                     .err = "lookup: warning: only the first of 2 arguments is used; quote a wildcard .*'\\*\\.\\*'\n"});
    // A quoted path with a blank is split as the command line is: when the
    // arguments together name an existing path, or a wildcard in an existing
    // directory, the line says that a path holds no blank and the ways round.
    const std::string blankHint =
        ": a path cannot hold a blank \\(the command line splits at blanks\\); change into the directory and "
        "give '\\*\\.\\*', or name the directory as a drive: DOSDRIVE_X=/its/path descfind 'X:\\\\\\*\\.\\*'\n";
    cases.push_back({.name = "WildcardInDirectoryWithBlank",
                     .files = {{"my files/FOO.ZIP", ""}, {"descfind.cfg", "all.lst 1 14\r\n"}},
                     .args = {"my files/*.*"},
                     .console = "Reading files my\r\nNo files to find\r\n",
                     .filesBbs = std::nullopt,
                     .err = "descfind: warning: my files/\\*\\.\\*" + blankHint + Failure("my", "No such file or directory", 18)});
    cases.push_back({.name = "PathWithBlank",
                     .files = {{"my files/FOO.ZIP", ""}, {"descfind.cfg", "all.lst 1 14\r\n"}},
                     .args = {"my", "files/FOO.ZIP"},
                     .console = "Reading files my\r\nNo files to find\r\n",
                     .filesBbs = std::nullopt,
                     .err = "descfind: warning: my files/FOO\\.ZIP" + blankHint + Failure("my", "No such file or directory", 18)});
    cases.push_back({.name = "ListCannotBeOpened",
                     .files = With(Downloads({"FOO.ZIP", "README"}),
                                   {{"descfind.cfg", "missing.lst 1 14\r\nall.lst 1 14\r\n"}, {"all.lst", WorkedList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nmissing.lst\r\n"
                                "Unable to open input file\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries,
                     .err = Failure("missing\\.lst", "No such file or directory", 2)});
    // Comments count only in column 1; tabs end no word; column words keep
    // their digits; a fourth word is ignored.
    cases.push_back({.name = "ConfigurationWords",
                     .files = With(Downloads({"FOO.ZIP"}),
                                   {{"descfind.cfg",
                                     "; comment\r\n%comment\r\n\r\n  ;x.lst 1 14\r\nt.lst\t1\t14\r\n"
                                     "\tcol.lst col3 desc=12 OLD\r\n"},
                                    {"col.lst", "x FOO.ZIP  Foo in column 3\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\n"
                                ";x.lst\r\nUnable to open input file\r\n"
                                "t.lst\xE2\x97\x8B" "1\xE2\x97\x8B" "14\r\nUnable to open input file\r\n"
                                "col.lst\r\n" + Summary(1, 0),
                     .filesBbs = Header("col.lst") + "FOO.ZIP      Foo in column 3\r\n",
                     .err = Failure(";x\\.lst", "No such file or directory", 2) +
                            Failure("t\\.lst\\\\011" "1\\\\011" "14", "No such file or directory", 2)});
    cases.push_back({.name = "CommentsOnlyCreatesEmptyFilesBbs",
                     .files = With(Downloads({"FOO.ZIP"}), {{"descfind.cfg", ";nothing\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\n",
                     .filesBbs = ""});
    // The line that ends a block of continuation lines is examined next,
    // also when it is the list's last line.
    cases.push_back({.name = "ContinuationLinesAndHeldBackLine",
                     .files = With(Downloads({"BAR.ZIP", "FOO.ZIP", "QUX.ZIP", "README", "X.ZIP"}),
                                   {{"descfind.cfg", "c.lst 1 14\r\n"},
                                    {"c.lst",
                                     "FOO.ZIP      Foo\r\n cont one\r\n   cont two\r\nBAR.ZIP      Bar\r\n bar cont\r\n"
                                     "\tTAB LINE\r\n orphan README.TXT\r\nX.ZIP        x\r\n x cont\r\n\r\n"
                                     " after empty\r\nREADME.TXT   Readme\r\n readme cont\r\nQUX.ZIP      last line"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nc.lst\r\n" + Summary(9, 0),
                     .filesBbs = Header("c.lst") +
                                 "FOO.ZIP      Foo\r\n cont one\r\n   cont two\r\nBAR.ZIP      Bar\r\n bar cont\r\n"
                                 "X.ZIP        x\r\n x cont\r\nREADME       Readme\r\n readme cont\r\n"
                                 "QUX.ZIP      last line\r\n"});
    // Both names pass on one line; only the first entry line gets the
    // continuation lines, and the line after them is not examined once no
    // name is missing.
    cases.push_back({.name = "SeveralNamesOnOneLine",
                     .files = With(Downloads({"FOO.TXT", "FOO.ZIP"}),
                                   {{"descfind.cfg", "s.lst 1 14\r\n"},
                                    {"s.lst", "FOO.ARJ      Foo\r\n more foo\r\nFOO.TXT      never\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\ns.lst\r\n" + Summary(1, 0),
                     .filesBbs = Header("s.lst") + "FOO.TXT      Foo\r\n more foo\r\nFOO.ZIP      Foo\r\n"});
    // A name listed twice, and a name in two lists: the first line wins.
    // Once every name is found, a later list gets its header and no line.
    cases.push_back({.name = "FirstListAndFirstLineWin",
                     .files = With(Downloads({"BAR.ZIP", "FOO.ZIP"}),
                                   {{"descfind.cfg", "a.lst 1 14\r\nb.lst 1 14\r\nc.lst 1 14\r\n"},
                                    {"a.lst", "FOO.ZIP      from a\r\nFOO.ZIP      again in a\r\n"},
                                    {"b.lst", "FOO.ZIP      from b\r\nBAR.ZIP      bar from b\r\nNEVER.ZIP    read\r\n"},
                                    {"c.lst", "BAR.ZIP      from c\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\n"
                                "a.lst\r\n" + Summary(2, 1) + "b.lst\r\n" + Summary(2, 0) + "c.lst\r\n" + Summary(0, 0),
                     .filesBbs = Header("a.lst") + "FOO.ZIP      from a\r\n" + Header("b.lst") +
                                 "BAR.ZIP      bar from b\r\n" + Header("c.lst")});
    // README is stored as README. : it matches a list line with the dot only.
    cases.push_back({.name = "NamesWithoutExtension",
                     .files = With(Downloads({"READ.ME", "README"}),
                                   {{"descfind.cfg", "n.lst 1 13\r\n"},
                                    {"n.lst", "README      no dot\r\nreadme.doc  lower case\r\n"
                                              "READ.TXT    base of READ.ME\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nn.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("n.lst") + "README       lower case\r\nREAD.ME      base of READ.ME\r\n"});
    // Name column 3: one column off does not match; description column 1
    // repeats the whole line; a line of 300 characters is seen as its first
    // 255 and its entry line is cut at 255; a description column past the
    // end gives the padded name alone.
    cases.push_back({.name = "Columns",
                     .files = With(Downloads({"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP"}),
                                   {{"descfind.cfg", "p.lst 3 1\r\nq.lst 1 200\r\n"},
                                    {"p.lst", " B.ZIP off by one\r\n  A.ZIP whole line\r\nxx\r\n  D.ZIP" +
                                                  std::string(295, 'd') + "\r\n"},
                                    {"q.lst", "B.ZIP short\r\nC.ZIP" + std::string(295, 'c') + "\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\np.lst\r\n" + Summary(4, 2) +
                                "q.lst\r\n" + Summary(2, 0),
                     .filesBbs = Header("p.lst") + "A.ZIP          A.ZIP whole line\r\nD.ZIP          D.ZIP" +
                                 std::string(235, 'd') + "\r\n" + Header("q.lst") + "B.ZIP        \r\nC.ZIP        " +
                                 std::string(56, 'c') + "\r\n"});
    // LF alone ends no line: the whole list is one line, cut at 255.
    cases.push_back({.name = "ListWithLineFeedsOnly",
                     .files = With(Downloads({"BAR.ZIP", "FOO.ZIP"}),
                                   {{"descfind.cfg", "u.lst 1 9\r\n"}, {"u.lst", "FOO.ZIP Foo\nBAR.ZIP Bar\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nu.lst\r\n" + Summary(1, 1),
                     .filesBbs = Header("u.lst") + "FOO.ZIP      Foo\nBAR.ZIP Bar\n\r\n",
                     .err = "descfind: warning: u\\.lst: lines end in LF alone, .*sed -i 's/\\\\r\\*\\$/\\\\r/' 'u\\.lst'\n"});
    // A configuration file saved with LF line ends: read as before, named once.
    cases.push_back({.name = "ConfigurationWithLineFeedsOnly",
                     .files = With(worked, {{"descfind.cfg", "all.lst 1 14\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\nall.lst\r\n" + Summary(3, 0),
                     .filesBbs = Header("all.lst") + WorkedEntries,
                     .err = "descfind: warning: (/.*/descfind\\.cfg): lines end in LF alone, .* '\\1'\n"});
    // A key waiting from the start: the scan completes, FILES.BBS is
    // opened, no configuration line is read.
    cases.push_back({.name = "KeyboardAbort",
                     .files = worked,
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\n\r\n\nKeyboard abort\r\n",
                     .filesBbs = "",
                     .input = "k",
                     .err = "descfind: standard input: .*\n"});
    // A blank configuration line has an empty list path: standard input,
    // here at its end at once.
    cases.push_back({.name = "BlankConfigurationLineReadsStandardInput",
                     .files = With(Downloads({"FOO.ZIP"}), {{"descfind.cfg", "   \r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nCreating FILES.BBS\r\n\r\n" + Summary(0, 1),
                     .filesBbs = Header("")});
    // An existing FILES.BBS that cannot be opened for writing is left alone.
    cases.push_back({.name = "ReadOnlyFilesBbsIsNotEmptied",
                     .files = With(worked, {{"FILES.BBS", "OLD TEXT\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0Unable to write to FILES.BBS\r\n",
                     .filesBbs = "OLD TEXT\r\n",
                     .old = OldFilesBbs::ReadOnly,
                     .err = Failure("FILES\\.BBS", "read-only: .*", 5)});
    cases.push_back({.name = "FilesBbsIsADirectory",
                     .files = worked,
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0Unable to write to FILES.BBS\r\n",
                     .filesBbs = std::nullopt,
                     .old = OldFilesBbs::Directory,
                     .err = Failure("FILES\\.BBS", "Is a directory", 5)});
    // The progress number before every 25th name, the progress text at
    // every hundredth line and once more at the end.
    std::vector<std::string> progressNames;
    for (int i = 0; i < 26; ++i) progressNames.push_back("P" + std::to_string(100 + i) + ".TXT");
    std::string progressList;
    for (int i = 1; i <= 250; ++i) progressList += i == 150 ? "P107.TXT  found\r\n" : "NOPE.TXT  no\r\n";
    cases.push_back({.name = "ProgressNumbers",
                     .files = With(Downloads(progressNames), {{"descfind.cfg", "g.lst 1 11\r\n"}, {"g.lst", progressList}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r25\r\nCreating FILES.BBS\r\ng.lst\r\n"
                                "\rLines: 100, missing 26      \rLines: 200, missing 25      " + Summary(250, 25),
                     .filesBbs = Header("g.lst") + "P107.TXT     found\r\n"});
    // The first 4000 names in search order are kept; the rest is ignored.
    std::vector<std::string> manyNames;
    std::string scanProgress;
    for (int i = 0; i <= 4000; ++i) {
        std::string digits = std::to_string(i);
        std::string name = "F";  // appended piece by piece: no false -Wrestrict at -O3
        name.append(4 - digits.size(), '0').append(digits).append(".TXT");
        manyNames.push_back(name);
        if (i % 25 == 0 && i < 4000) scanProgress += "\r" + std::to_string(i);
    }
    cases.push_back({.name = "AtMost4000Names",
                     .files = With(Downloads(manyNames),
                                   {{"descfind.cfg", "h.lst 1 11\r\n"},
                                    {"h.lst", "F4000.TXT beyond\r\nF3999.TXT last kept\r\nF0000.TXT first\r\n"}}),
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n" + scanProgress + "\r\nCreating FILES.BBS\r\nh.lst\r\n" +
                                Summary(3, 3998),
                     .filesBbs = Header("h.lst") + "F3999.TXT    last kept\r\nF0000.TXT    first\r\n"});
    // A failed write to FILES.BBS is the error stop, with its number as
    // exit code; the entry waiting in its buffer is lost.
    cases.push_back({.name = "WriteFailureStops",
                     .files = worked,
                     .args = {"dl/*.*"},
                     .console = "Reading files dl/*.*\r\n\r0\r\nAppending to FILES.BBS\r\nall.lst\r\n"
                                "Runtime error 160 at XXXX:XXXX.\r\n",
                     .filesBbs = std::nullopt,
                     .old = OldFilesBbs::FullDevice,
                     .exitCode = 160,
                     .err = Failure("FILES\\.BBS", "No space left on device", 160)});
    return cases;
}

// Test listings name a case by its name alone.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DescfindRun : public ::testing::TestWithParam<Case> {};

TEST_P(DescfindRun, ConsoleFilesBbsAndExitCode) {
    const Case& c = GetParam();
    ScratchDir dir;
    dir.Write("dl/.keep", "");  // the download directory exists in every case
    for (auto& [path, bytes] : c.files) dir.Write(path, bytes);
    if (c.old == OldFilesBbs::ReadOnly) {
        ASSERT_EQ(chmod(dir.At("FILES.BBS").c_str(), 0444), 0);
    }
    if (c.old == OldFilesBbs::Directory) {
        ASSERT_EQ(mkdir(dir.At("FILES.BBS").c_str(), 0755), 0);
    }
    if (c.old == OldFilesBbs::FullDevice) {
        ASSERT_EQ(symlink("/dev/full", dir.At("FILES.BBS").c_str()), 0);
    }
    Launch options;
    options.workDir = dir.path;
    // The user's setup place lies in the scratch directory, never the tester's.
    options.env = {"HOME=" + dir.At("home")};
    options.unsetEnv = {"XDG_CONFIG_HOME"};
    for (std::string setting : c.env) options.env.push_back(setting.replace(setting.find('@'), 1, dir.path));
    Ending r;
    if (c.input.empty()) {
        options.argv0 = dir.At(c.program);
        r = RunProgram(DESCFIND_BIN, c.args, options);
    } else {
        // A key must be waiting from the very start: standard input is a
        // file holding it, not a pipe that is fed while the program runs.
        dir.Write("key.in", c.input);
        std::vector<std::string> args = {"-c", "exec -a \"$0\" \"$1\" \"${@:2}\" <key.in", dir.At(c.program), DESCFIND_BIN};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = RunProgram("/bin/bash", args, options);
    }
    EXPECT_EQ(r.exitCode, c.exitCode);
    // The place in an error report depends on the build.
    std::string out = std::regex_replace(r.out, std::regex("at [0-9A-F]{4}:[0-9A-F]{4}\\."), "at XXXX:XXXX.");
    EXPECT_EQ(Escaped(out), Escaped(Banner() + c.console));
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << Escaped(r.err);
    if (c.old == OldFilesBbs::Directory || c.old == OldFilesBbs::FullDevice) return;
    if (c.filesBbs) {
        EXPECT_EQ(Escaped(dir.Read("FILES.BBS")), Escaped(*c.filesBbs));
    } else {
        EXPECT_FALSE(dir.Exists("FILES.BBS"));
    }
}

// Run as a user who may not enter HOME (a service started with another
// user's environment): the place under it is not known to hold the file, so
// one line says so and the places after it are looked in; a file that is
// there but cannot be read still ends the search.
TEST(DescfindUnprivileged, SetupPlaceThatCannotBeEntered) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the program as another user here";
    const passwd* user = getpwnam("nobody");
    if (user == nullptr) GTEST_SKIP() << "this host has no user nobody";
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "this host has no setpriv";
    if (!RunsAsUser(DESCFIND_BIN, user->pw_uid, user->pw_gid))
        GTEST_SKIP() << "user nobody cannot run the program on this host";
    const struct {
        const char* name;
        mode_t homeMode, fileMode;
        std::vector<std::vector<std::string>> lines;  // "@": the scratch directory
    } cases[] = {
        {"home cannot be entered", 0700, 0644,
         {{"descfind: warning: @/home/.config/kelvane-utils/descfind.CFG: ", "cannot be searched", "next place"},
          {"descfind: @/descfind.CFG, @/home/.config/kelvane-utils/descfind.CFG, /etc/kelvane-utils/descfind.CFG: ",
           "(error 2)"}}},
        {"file cannot be read", 0755, 0600,
         {{"descfind: @/home/.config/kelvane-utils/descfind.cfg: Permission denied (error 5)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
        dir.Write("dl/FOO.ZIP", "");
        std::string program = dir.At("descfind");
        dir.Write("descfind", FileBytes(DESCFIND_BIN));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        std::string config = dir.At("home/.config/kelvane-utils/descfind.cfg");
        dir.Write("home/.config/kelvane-utils/descfind.cfg", "all.lst 1 14\r\n");
        for (const char* d : {"home/.config/kelvane-utils", "home/.config"}) ASSERT_EQ(chmod(dir.At(d).c_str(), 0755), 0);
        ASSERT_EQ(chmod(dir.At("home").c_str(), c.homeMode), 0);
        ASSERT_EQ(chmod(config.c_str(), c.fileMode), 0);
        Launch options;
        options.workDir = dir.path;
        options.env = {"HOME=" + dir.At("home")};
        options.unsetEnv = {"XDG_CONFIG_HOME"};
        Ending r = RunProgram("/usr/bin/setpriv",
                              {"--reuid=" + std::to_string(user->pw_uid), "--regid=" + std::to_string(user->pw_gid),
                               "--clear-groups", program, "dl/*.*"},
                              options);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Escaped(r.out), Escaped(Banner() + "Unable to open config file\r\n"));
        std::vector<std::vector<std::string>> lines = c.lines;
        for (auto& line : lines)
            for (std::string& piece : line)
                for (size_t at; (at = piece.find('@')) != std::string::npos;) piece.replace(at, 1, dir.path);
        EXPECT_TRUE(SafeLinesHolding(r.err, lines)) << Escaped(r.err);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DescfindRun, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
