// dizlist run end to end on real archives, made here by zip, 7z, lha, arj
// and tar: the exact list bytes on standard output, then the exact
// FILES.BBS that descfind writes from that list with the columns 1 14;
// DESCRIPT.ION beside them; the archives it passes over with one warning
// line each; the command lines it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

#include "archive_tools.h"
#include "diagnostic_lines.h"
#include "list_model.h"
#include "program_run.h"
#include "scratch_dir.h"

namespace {

// The list's name column left blank, as it stands before each line of a description after the
// first.
const std::string Blanks13(13, ' ');

// The scratch folder is the working folder, so tests pass relative paths such as "dl" and can
// compare warnings literally, without the folder's changing name in them.
Ending Dizlist(const ScratchDir& dir, const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    Launch launch{.program = DIZLIST_BIN, .args = args, .workDir = dir.path, .env = std::move(env)};
    return RunLaunch(launch);
}

// descfind run in the folder with one list, the columns 1 14; FILES.BBS.
std::string FilesBbsFrom(const ScratchDir& dir, const std::string& list, const std::string& pattern = "dl/*.*") {
    // The list and the configuration are written into the folder that argv0 points to, which is
    // where descfind looks for its configuration. The pattern must cover the names in the list.
    dir.Write("dizlist.lst", list);
    dir.Write("descfind.cfg", "dizlist.lst 1 14\r\n");
    // Calls may share a folder, and a FILES.BBS left from an earlier one must not pass for the
    // result of this run.
    std::remove(dir.At("FILES.BBS").c_str());
    Launch launch{.program = DESCFIND_BIN, .argv0 = dir.At("descfind"), .args = {pattern}, .workDir = dir.path};
    Ending r = RunLaunch(launch);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return dir.Read("FILES.BBS");
}

// What descfind writes for a list of dizlist's: the block's header, then
// every line, an entry line with its name less the final dot.
std::string ModelFilesBbs(const std::string& list) {
    // Needs a list in which every line ends in "\r\n", as ModelListLines writes it; the search for
    // line ends relies on that.
    std::string out = "\r\n - DescFind : dizlist.lst\r\n\r\n";
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find("\r\n", start);
        std::string line = list.substr(start, end - start);
        start = end + 2;
        // A line starting with a blank continues a description and is copied as it is. In an entry
        // line only the name column is rebuilt: "README." becomes "README" and is filled up to 13
        // again, so the text from position 13 on does not move.
        if (!line.empty() && line[0] != ' ') {
            std::string name = line.substr(0, line.find(' '));
            if (name.back() == '.') name.pop_back();
            name.resize(13, ' ');
            line = name + line.substr(13);
        }
        out += line + "\r\n";
    }
    return out;
}

// Every entry of a folder with its size and time: nothing may change.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // Keyed by name, with mode, size and modification time down to nanoseconds. The entry "." is
    // included, so the folder's own time also tells of files created or removed. A folder that
    // cannot be opened gives an empty map.
    std::map<std::string, std::string> seen;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return seen;
    while (dirent* e = readdir(d)) {
        struct stat info;
        std::string path = folder + "/" + e->d_name;
        // lstat looks at the entry itself: a link is not followed, and a FIFO is not opened, which
        // could block.
        if (lstat(path.c_str(), &info) != 0) continue;
        seen[e->d_name] = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                          std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    }
    closedir(d);
    return seen;
}

// The content of one archive, packed by each tool in turn. The text is the description before it
// takes list form; the expected lines come from passing it through ModelListLines, which does the
// padding and the cut at 255.
struct Description {
    std::string code;   // the archive's base name after the tool's letter
    std::vector<std::pair<std::string, std::string>> members;
    std::string text;   // what the list must carry; empty: no line
};

// The codes must stay two digits and unique, as they become file names. Number 09 has its
// description only in a subfolder and 12 has only blanks, so neither may give a line. In 11
// DESC.SDI is packed first, which shows that FILE_ID.DIZ wins by its name and not by its place.
std::vector<Description> Descriptions() {
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += "Line " + std::to_string(i) + " of ten, forty-five characters wide....\r\n";
    std::string long300 = "Long:" + std::string(295, '#');
    // Escape sequences and bytes above 127 must come through every archive format unchanged, as
    // the DOS screen needs them.
    std::string colour = "\x1B[1;36m\xC9\xCD\xCD\xBB Colour \x84\x94\x81\x1B[0m\r\n\x1B[33m\xC8\xCD\xCD\xBC\x1B[0m\r\n";
    return {
        {"01", {{"FILE_ID.DIZ", "Cool utility v1.0\r\n"}, {"COOL.EXE", "MZ"}}, "Cool utility v1.0\r\n"},
        {"02", {{"FILE_ID.DIZ", ten}}, ten},
        {"03", {{"FILE_ID.DIZ", "First line   \nsecond line \n\n"}, {"DATA.BIN", std::string(5000, 'x')}}, "First line\nsecond line\n"},
        {"04", {{"FILE_ID.DIZ", "\r\n\r\nTop\r\n\r\nBottom   \r\n \r\n\r\n"}}, "Top\r\n\r\nBottom\r\n"},
        {"05", {{"FILE_ID.DIZ", colour}}, colour},
        {"06", {{"FILE_ID.DIZ", "Before the mark\r\n\x1A" "After the mark\r\n"}}, "Before the mark\r\n"},
        {"07", {{"FILE_ID.DIZ", long300 + "\r\nshort\r\n"}}, long300 + "\r\nshort\r\n"},
        {"08", {{"file_id.diz", "lower case member\r\n"}}, "lower case member\r\n"},
        {"09", {{"sub/FILE_ID.DIZ", "in a folder: not taken\r\n"}, {"README.TXT", "x"}}, ""},
        {"10", {{"DESC.SDI", "From DESC.SDI\r\n"}}, "From DESC.SDI\r\n"},
        {"11", {{"DESC.SDI", "not this one\r\n"}, {"FILE_ID.DIZ", "FILE_ID.DIZ wins\r\n"}}, "FILE_ID.DIZ wins\r\n"},
        {"12", {{"FILE_ID.DIZ", "   \r\n\r\n  \r\n"}}, ""},
    };
}

// The letter keeps the archives of different tools apart in one folder: Z01.ZIP and T01.TAR hold
// the same members. The program is what must be installed, and tar serves two kinds.
struct ToolKind {
    Tool tool;
    std::string letter, extension, program;
};

// The table is static, so the reference returned stays valid for the loops that walk it.
const std::vector<ToolKind>& Tools() {
    static const std::vector<ToolKind> tools = {
        {Tool::Zip, "Z", "ZIP", "zip"},  {Tool::SevenZip, "S", "7Z", "7z"}, {Tool::Lha, "L", "LZH", "lha"},
        {Tool::Arj, "A", "ARJ", "arj"},  {Tool::Tar, "T", "TAR", "tar"},    {Tool::TarGz, "G", "TGZ", "tar"},
    };
    return tools;
}

// Puts 6 kinds times 12 descriptions and one README, 73 archives, into one folder and lists them
// in a single run. Two descriptions per kind give no line, which leaves 61 entries.
TEST(DizlistArchives, EveryToolEveryDescription) {
    // Checked for all tools before anything is made, since one missing tool would leave gaps in
    // the expected list.
    for (const ToolKind& t : Tools())
        if (!HasProgram(t.program)) GTEST_SKIP() << t.program << " is not installed (scripts/install-deps.sh installs it)";
    ScratchDir dir;
    std::map<std::string, std::string> expected;  // stored name: its description
    for (const ToolKind& t : Tools()) {
        for (const Description& d : Descriptions()) {
            std::string name = t.letter + d.code + "." + t.extension;
            // Half of the archives have lower-case names on disk: DOS names in any case.
            std::string onDisk = d.code.back() % 2 == 0 ? name : std::string(name);
            // The parity of the last digit's character code is that of the digit itself, so 01, 03
            // and so on to 11 get lower-case names. The expected key stays in capitals, as the
            // list must show it.
            if (d.code.back() % 2 == 1) std::transform(onDisk.begin(), onDisk.end(), onDisk.begin(), ::tolower);
            ASSERT_TRUE(MakeArchive(t.tool, dir.At("dl/" + onDisk), d.members)) << name;
            expected[name] = d.text;
        }
    }
    // A name without an extension: stored as README., which the list keeps.
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/README"), {{"FILE_ID.DIZ", "Read me first\r\n"}}));
    // The map sorts its keys by bytes, so this entry falls between the L and the S archives
    // although it is added last.
    expected["README."] = "Read me first\r\n";
    // Taken once the last archive is in place, so that any later difference comes from the run.
    auto before = Snapshot(dir.At("dl"));

    Ending r = Dizlist(dir, {"dl"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    std::string list;
    for (const auto& [stored, text] : expected) list += ModelListLines(stored, text);  // byte order of the names
    // An exact comparison of the whole output, which covers the order of entries and the absence
    // of 09 and 12 as well as each line.
    EXPECT_EQ(r.out, list);
    // Spot checks of the model's bytes themselves.
    EXPECT_NE(r.out.find("A01.ARJ      Cool utility v1.0\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("G04.TGZ      Top\r\n" + Blanks13 + "\r\n" + Blanks13 + "Bottom\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("README.      Read me first\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("S03.7Z       First line\r\n" + Blanks13 + "second line\r\n"), std::string::npos);
    // The cut by numbers: 13 characters of name column, 5 of "Long:" and 237 of the 295 "#" make
    // 255. The next line is not touched by the cut of the one before.
    EXPECT_NE(r.out.find("Z07.ZIP      Long:" + std::string(237, '#') + "\r\n" + Blanks13 + "short\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Z09.ZIP"), std::string::npos);
    EXPECT_EQ(r.out.find("L12.LZH"), std::string::npos);
    EXPECT_EQ(r.out.find("After the mark"), std::string::npos);
    EXPECT_EQ(Snapshot(dir.At("dl")), before);

    // Twice: the same bytes.
    EXPECT_EQ(Dizlist(dir, {"dl"}).out, r.out);

    // The list goes to the real descfind, which shows that both programs agree on names and
    // columns.
    std::string filesBbs = FilesBbsFrom(dir, r.out);
    EXPECT_EQ(filesBbs, ModelFilesBbs(r.out));
    // The name has lost its dot and gained a blank, so the text still begins in column 14.
    EXPECT_NE(filesBbs.find("\r\nREADME       Read me first\r\n"), std::string::npos);
    EXPECT_NE(filesBbs.find("\r\nZ02.ZIP      Line 1 of ten"), std::string::npos);
}

// The pattern chooses by name and the content decides the format. TWO.ARC is read as a ZIP when
// its name is taken, yet "*.ZIP" leaves it out.
TEST(DizlistArchives, PatternTakesWhatDescfindTakes) {
    ScratchDir dir;
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/ONE.ZIP"), {{"FILE_ID.DIZ", "one\r\n"}}));
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/TWO.ARC"), {{"FILE_ID.DIZ", "two, a ZIP by its content\r\n"}}));
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/NOEXT"), {{"FILE_ID.DIZ", "no extension\r\n"}}));
    Ending zips = Dizlist(dir, {"dl", "*.ZIP"});
    EXPECT_EQ(zips.out, "ONE.ZIP      one\r\n");
    // Without a pattern all names are searched, with or without an extension, and a slash after
    // the directory makes no difference.
    Ending all = Dizlist(dir, {"dl/"});
    EXPECT_EQ(all.out, "NOEXT.       no extension\r\nONE.ZIP      one\r\nTWO.ARC      two, a ZIP by its content\r\n");
    // A pattern without a dot: names without an extension only, as descfind.
    EXPECT_EQ(Dizlist(dir, {"dl", "*"}).out, "NOEXT.       no extension\r\n");
    EXPECT_EQ(FilesBbsFrom(dir, all.out), ModelFilesBbs(all.out));
}

// The order of preference: an archive's own description first, then DESCRIPT.ION, and there the
// first line for a name. BLANK.ZIP shows that a description of blanks alone counts as none and
// lets DESCRIPT.ION supply the text.
TEST(DizlistDescriptIon, LinesForTheNamesDescfindTakes) {
    ScratchDir dir;
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/FOO.ZIP"), {{"FILE_ID.DIZ", "Foo from its archive\r\n"}}));
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/BLANK.ZIP"), {{"FILE_ID.DIZ", "  \r\n"}}));
    dir.Write("dl/README.TXT", "text");
    dir.Write("dl/notes", "text");
    dir.Write("dl/My Long Name.txt", "text");
    dir.Write("dl/QUOTED.TXT", "text");
    dir.Write("dl/TWICE.TXT", "text");
    dir.Write("dl/PLAIN.TXT", "text");
    // Written in lower case and with all three kinds of line end. The literal is split before
    // "4DOS" because the compiler would otherwise read the 4 and the D as further digits of the
    // \xC2 escape.
    dir.Write("dl/descript.ion",
              "foo.zip Foo from DESCRIPT.ION: the archive wins\r\n"
              "blank.zip The archive's is empty: this one\r\n"
              "readme.txt   Read this first   \x04\xC2" "4DOS's own data\r\n"
              "NOTES Notes, named without a dot\n"
              "\"My Long Name.txt\" a long name: no DOS name\r\n"
              "\"QUOTED.TXT\" quoted but short\r"
              "twice.txt first\r\n"
              "TWICE.TXT second\r\n"
              "GONE.ZIP not in the directory\r\n");
    Ending r = Dizlist(dir, {"dl"});
    EXPECT_EQ(r.exitCode, 0);
    // The entries follow the order of the file names, not of the lines in DESCRIPT.ION. GONE.ZIP
    // has no file and the long name is no DOS name, so neither appears.
    EXPECT_EQ(r.out,
              "BLANK.ZIP    The archive's is empty: this one\r\n"
              "FOO.ZIP      Foo from its archive\r\n"
              "NOTES.       Notes, named without a dot\r\n"
              "QUOTED.TXT   quoted but short\r\n"
              "README.TXT   Read this first\r\n"
              "TWICE.TXT    first\r\n");
    // PLAIN.TXT has no description; DESCRIPT.ION itself no warning.
    EXPECT_EQ(r.err, "dizlist: warning: dl/PLAIN.TXT: not an archive: no description\n");
    // The same list after descfind: only the NOTES line differs, having lost its dot.
    EXPECT_EQ(FilesBbsFrom(dir, r.out),
              "\r\n - DescFind : dizlist.lst\r\n\r\n"
              "BLANK.ZIP    The archive's is empty: this one\r\n"
              "FOO.ZIP      Foo from its archive\r\n"
              "NOTES        Notes, named without a dot\r\n"
              "QUOTED.TXT   quoted but short\r\n"
              "README.TXT   Read this first\r\n"
              "TWICE.TXT    first\r\n");
}

// ---- archives passed over --------------------------------------------------------

std::string Flipped(std::string bytes, size_t at) {
    // Inverting all eight bits makes the byte certain to differ, whatever it was. The position
    // must lie inside the bytes; the caller's own string is not changed, as it is passed by value.
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    return bytes;
}

TEST(DizlistWarnings, OneLineEachAndTheRunGoesOn) {
    for (const char* program : {"zip", "7z", "tar", "arj"})
        if (!HasProgram(program)) GTEST_SKIP() << program << " is not installed";
    // The second folder holds the half-made files, so that dl contains the cases alone and the
    // count of entries at the end is not disturbed.
    ScratchDir dir, made;
    std::string diz = "Good one\r\n";
    ASSERT_TRUE(MakeArchive(Tool::Zip, made.At("good.zip"), {{"FILE_ID.DIZ", diz}, {"DATA.TXT", std::string(3000, 'a')}}));
    std::string good = made.Read("good.zip");
    // Two copies of a good archive whose names sort before and after all the others. Both must be
    // listed, which shows that no bad archive between them ends the run.
    dir.Write("dl/AGOOD.ZIP", good);
    dir.Write("dl/ZGOOD.ZIP", good);
    // Damaged: the description's deflated bytes changed (its local header
    // is 30 bytes and the name), so its data does not check.
    ASSERT_TRUE(MakeArchive(Tool::Zip, made.At("bad.zip"), {{"FILE_ID.DIZ", std::string(2000, 'q') + "\r\n"}}, "-9"));
    // 30 bytes of header and 11 of "FILE_ID.DIZ" lead to the data, and 3 more to its fourth byte,
    // offset 44. The sum holds because MakeArchive passes -X to zip, which leaves out the extra
    // fields. The 2000 equal letters make sure the data is deflated and not merely stored.
    dir.Write("dl/DAMAGED.ZIP", Flipped(made.Read("bad.zip"), 30 + 11 + 3));
    // Half of the file loses its end, where a ZIP keeps its central directory.
    dir.Write("dl/TRUNC.ZIP", good.substr(0, good.size() / 2));
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/ENC.ZIP"), {{"FILE_ID.DIZ", diz}}, "-P secret"));
    // With -mhe=on the names are encrypted too, so not even the list of members can be read. That
    // is why this archive gets another warning than ENC.ZIP, whose names are legible.
    ASSERT_TRUE(MakeArchive(Tool::SevenZip, dir.At("dl/ENCHEAD.7Z"), {{"FILE_ID.DIZ", diz}}, "-psecret -mhe=on"));
    ASSERT_TRUE(MakeArchive(Tool::Arj, dir.At("dl/GARBLED.ARJ"), {{"FILE_ID.DIZ", diz}}, "-gsecret"));
    dir.Write("dl/ZERO.ZIP", "");
    dir.Write("dl/TEXT.ZIP", "just some text, no archive\r\n");
    // A ZIP whose central directory says it is empty, before file data.
    std::string listsNothing = good;
    // Searched from the back, as this record stands at the end of the file and the same bytes
    // could occur earlier by chance.
    size_t end = listsNothing.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    for (int i = 12; i < 16; ++i) listsNothing[end + i] = 0;  // the central directory's size
    dir.Write("dl/CDEMPTY.ZIP", listsNothing);
    // A zip bomb: a description of 100 MB of zeros, read to 32768 bytes.
    ASSERT_TRUE(Shell(made.path, "head -c 100000000 /dev/zero > FILE_ID.DIZ && zip -q -9 bomb.zip FILE_ID.DIZ && rm FILE_ID.DIZ"));
    dir.Write("dl/BOMB.ZIP", made.Read("bomb.zip"));
    // A compressed tar that unpacks to 100 MB before its description.
    ASSERT_TRUE(Shell(made.path, "head -c 100000000 /dev/zero > ZEROS && printf 'late\\r\\n' > FILE_ID.DIZ && "
                                 "tar czf bomb.tgz ZEROS FILE_ID.DIZ && rm ZEROS"));
    dir.Write("dl/BOMB.TGZ", made.Read("bomb.tgz"));
    // RAR and CAB known by their signatures alone, cut short at once.
    dir.Write("dl/CUT.RAR", std::string("Rar!\x1A\x07\x00", 7) + std::string(20, '\0'));
    // The length is given because the signature holds a NUL, at which a string made from the bare
    // literal would end.
    dir.Write("dl/CUT5.RAR", std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(20, '\x01'));
    // No files the search takes: never opened, so nothing waits.
    ASSERT_EQ(mkfifo(dir.At("dl/FIFO.ZIP").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(dir.At("dl/FOLDER.ZIP").c_str(), 0755), 0);
    // A description inside the folder would appear in the list if the search took the folder or
    // went into it.
    dir.Write("dl/FOLDER.ZIP/FILE_ID.DIZ", "inside a folder\r\n");
    auto before = Snapshot(dir.At("dl"));

    Ending r = Dizlist(dir, {"dl"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    // A NUL is not a blank, so the zeros count as text: one long line, cut to 13 + 242 = 255
    // characters. The archive is listed in spite of its warning.
    std::string bombLine = "BOMB.ZIP     " + std::string(242, '\0') + "\r\n";
    EXPECT_EQ(r.out, "AGOOD.ZIP    Good one\r\n" + bombLine + "ZGOOD.ZIP    Good one\r\n");
    // The warnings come in the order of the names, and the FIFO and the folder have none. For
    // damaged files the expected text stops at the opening bracket, so the reason given inside it
    // is not fixed here.
    EXPECT_TRUE(SafeLinesHolding(r.err, {
        {"dizlist: warning: dl/BOMB.TGZ: unpacks to more than 64 times its size before a description: passed over as a bomb"},
        {"dizlist: warning: dl/BOMB.ZIP: FILE_ID.DIZ is longer than 32768 bytes: cut there"},
        {"dizlist: warning: dl/CDEMPTY.ZIP: damaged ZIP: its central directory lists no files, yet it holds file data"},
        {"dizlist: warning: dl/CUT.RAR: damaged or cut short ("},
        {"dizlist: warning: dl/CUT5.RAR: damaged or cut short ("},
        {"dizlist: warning: dl/DAMAGED.ZIP: damaged or cut short ("},
        {"dizlist: warning: dl/ENC.ZIP: FILE_ID.DIZ is encrypted: no description read (no passphrase is asked for)"},
        {"dizlist: warning: dl/ENCHEAD.7Z: encrypted archive: its list of files cannot be read without a passphrase"},
        {"dizlist: warning: dl/GARBLED.ARJ: FILE_ID.DIZ is encrypted: no description read (no passphrase is asked for)"},
        {"dizlist: warning: dl/TEXT.ZIP: not an archive: no description"},
        {"dizlist: warning: dl/TRUNC.ZIP: a ZIP without its central directory: cut short or damaged"},
        {"dizlist: warning: dl/ZERO.ZIP: empty file (0 bytes): no archive, no description"},
    })) << r.err;
    // Nothing in the directory changed, nothing was written beside it.
    EXPECT_EQ(Snapshot(dir.At("dl")), before);
    auto top = Snapshot(dir.path);
    EXPECT_EQ(top.size(), 3u);  // ".", ".." and dl
}

TEST(DizlistWarnings, ArjArchiveWithoutArj) {
    if (!HasProgram("arj")) GTEST_SKIP() << "arj is not installed";
    ScratchDir dir;
    ASSERT_TRUE(MakeArchive(Tool::Arj, dir.At("dl/OLD.ARJ"), {{"FILE_ID.DIZ", "old\r\n"}}));
    ASSERT_TRUE(MakeArchive(Tool::Arj, dir.At("dl/OLDER.ARJ"), {{"FILE_ID.DIZ", "older\r\n"}}));
    // Write creates the folder along with the file. As the whole PATH it offers no program, so arj
    // cannot be found even where it is installed.
    dir.Write("empty/.keep", "");
    // Only this run gets the bare PATH; the archives were made before it with the usual one. Two
    // of them show that each file gets its own warning and that the exit code stays 0.
    Ending r = Dizlist(dir, {"dl"}, {"PATH=" + dir.At("empty")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "dizlist: warning: dl/OLD.ARJ: an ARJ archive, but the program arj is not installed (Debian package arj): no description read\n"
              "dizlist: warning: dl/OLDER.ARJ: an ARJ archive, but the program arj is not installed (Debian package arj): no description read\n");
    // With arj on PATH, and ARJ_SW set to what would change its output.
    Ending with = Dizlist(dir, {"dl"}, {"ARJ_SW=-jp -i1 -jv"});
    EXPECT_EQ(with.out, "OLD.ARJ      old\r\nOLDER.ARJ    older\r\n");
    EXPECT_EQ(with.err, "");
}

// 4001 files and DESCRIPT.ION make 4002 names, two more than are taken. DESCRIPT.ION sorts before
// the F names and uses one of the 4000 places, which leaves 3999 for F0000 to F3998.
TEST(DizlistWarnings, MoreNamesThanDescfindTakes) {
    ScratchDir dir;
    for (int i = 0; i <= 4000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "dl/F%04d.TXT", i);
        dir.Write(name, "");
    }
    // DESCRIPT.ION is one of the names taken: F0000 to F3998 are the rest.
    dir.Write("dl/descript.ion", "F3998.TXT the last one taken\r\nF3999.TXT past it\r\n");
    Ending r = Dizlist(dir, {"dl"});
    EXPECT_EQ(r.exitCode, 0);
    // F3999 has a line in DESCRIPT.ION as well, but lies past the limit and so stays out of the
    // list.
    EXPECT_EQ(r.out, "F3998.TXT    the last one taken\r\n");
    std::vector<std::string> lines = ErrorLines(r.err);
    ASSERT_EQ(lines.size(), 3998u + 1) << r.err.substr(0, MessageBytes);  // F0000-F3997 empty files, and the note
    // The note on the limit comes before the warnings about single files. F3998 has no warning
    // because it has a description.
    EXPECT_EQ(lines[0], "dizlist: warning: dl: more than 4000 names match; from F3999.TXT on they are not taken, as descfind takes none of them");
    EXPECT_EQ(lines[1], "dizlist: warning: dl/F0000.TXT: empty file (0 bytes): no archive, no description");
}

// ---- the command line ---------------------------------------------------------

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    // The complete error output with its line end, compared exactly.
    std::string err;
    // 2 for arguments that are refused, 1 for a command line that is too long as a whole.
    int exitCode;
};

TEST(DizlistCommandLine, Refusals) {
    ScratchDir dir;
    // The directory with a blank in its name does exist, so its refusal is owed to the blank and
    // not to a missing path.
    dir.Write("my files/A.ZIP", "");
    std::vector<Refusal> cases = {
        {"NoDirectory", {}, "dizlist: usage: dizlist DIRECTORY [PATTERN], or dizlist --report DIRECTORY [PATTERN]\n", 2},
        {"ReportWithoutDirectory", {"--report"}, "dizlist: usage: dizlist DIRECTORY [PATTERN], or dizlist --report DIRECTORY [PATTERN]\n", 2},
        {"ExpandedWildcard", {"dl", "A.ZIP", "B.ZIP"}, "dizlist: 3 arguments are too many; quote a wildcard so the shell does not expand it: dizlist DIRECTORY '*.ZIP'\n", 2},
        {"BlankInPath", {"my files"}, "dizlist: my files: a path cannot hold a blank (the command line splits at blanks); change into the directory and give '.', or name the directory as a drive: DOSDRIVE_X=/its/path dizlist X:\n", 2},
        {"PatternWithDirectory", {".", "dl/*.ZIP"}, "dizlist: dl/*.ZIP: PATTERN is a name pattern, without a directory\n", 2},
        {"LongSearchPath", {std::string(76, 'd')}, "dizlist: " + std::string(76, 'd') + "/*.*: longer than 79 characters, more than a DOS search takes; change into the directory and give '.'\n", 2},
        {"NoSuchDirectory", {"nowhere"}, "dizlist: nowhere/*.*: No such file or directory (error 3)\n", 2},
        {"CommandLineTooLong", {std::string(60, 'a'), std::string(70, 'b')}, "dizlist: command line longer than 127 characters\n", 1},
    };
    for (const Refusal& c : cases) {
        Ending r = Dizlist(dir, c.args);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        // Standard output must stay empty on a refusal, so that a redirected list holds no error
        // text.
        EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(DizlistCommandLine, HelpAndVersion) {
    ScratchDir dir;
    Ending version = Dizlist(dir, {"--version"});
    // The version comes from the build through KV_VERSION, so the test needs no change when it
    // rises.
    EXPECT_EQ(version.out, std::string("dizlist (Kelvane utilities) ") + KV_VERSION + "\n");
    EXPECT_EQ(version.exitCode, 0);
    for (const char* help : {"--help", "-h"}) {
        Ending r = Dizlist(dir, {help});
        // rfind from position 0 can match only at the very start, so this checks the first line
        // and leaves the rest of the help free to change.
        EXPECT_EQ(r.out.rfind("Usage: dizlist DIRECTORY [PATTERN]\n", 0), 0u) << help;
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST(DizlistCommandLine, EmptyDirectoryGivesAnEmptyList) {
    ScratchDir dir;
    // The file is there to create the folder. Although it is empty it gives no warning, unlike an
    // empty file with a DOS name, because the search does not take its name.
    dir.Write("dl/.keep", "");
    Ending r = Dizlist(dir, {"dl"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// On Linux each write to /dev/full fails for lack of space. The archive is needed so that there is
// a line to write; the failure must then reach the exit code, which is the number the message
// shows.
TEST(DizlistCommandLine, FullOutputIsNoSuccess) {
    ScratchDir dir;
    ASSERT_TRUE(MakeArchive(Tool::Zip, dir.At("dl/ONE.ZIP"), {{"FILE_ID.DIZ", "one\r\n"}}));
    Launch launch{.program = DIZLIST_BIN, .args = {"dl"}, .workDir = dir.path, .stdoutPath = "/dev/full"};
    Ending r = RunLaunch(launch);
    EXPECT_EQ(r.exitCode, 160);
    EXPECT_EQ(r.err, "dizlist: standard output: No space left on device (error 160)\n");
}

}  // namespace
