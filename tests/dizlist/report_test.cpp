// dizlist --report on one directory with described, undescribed, non-8.3
// and over-4000 names: the exact report, after descfind wrote FILES.BBS
// there; descfind's own output, files and exit code as without it. The
// directory's own FILES.BBS and DESCRIPT.ION, and its directories (the
// nightly rebuild's scratch directory among them), are no files to describe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "program_run.h"
#include "scratch_dir.h"

namespace {

std::string Numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "A%04d.ZIP", i);
    return name;
}

TEST(DizlistReport, DescribedUndescribedNonDosAndPastTheLimit) {
    ScratchDir dir;
    // Numbers 0 to 3999 fill the limit exactly, and 4000 to 4004 are the five names past it.
    for (int i = 0; i < 4005; ++i) dir.Write("dl/" + Numbered(i), "");
    // Each name breaks the 8.3 form in its own way: a blank, a long extension, a leading dot, two
    // dots, a control byte, bytes outside ASCII.
    for (const char* name : {"long name.zip", "readme.markdown", ".hidden", "A.B.C", "esc\x1B[31m.txt",
                             "\xC3\x86r\xC3\xB8-lang-navn.txt"})
        dir.Write(std::string("dl/") + name, "x");
    // SUBDIR and FIFO.ZIP have valid 8.3 names and "Long Dir" has not, so counting any of them as
    // a file would raise one of the totals below.
    ASSERT_EQ(mkdir(dir.At("dl/SUBDIR").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.At("dl/Long Dir").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.At("dl/FIFO.ZIP").c_str(), 0644), 0);
    // A0003.ZIP has a line here but none in FILES.BBS, and the report must still list it as
    // described by no source.
    dir.Write("dl/DESCRIPT.ION", "A0003.ZIP three\r\n");
    // The indented second line continues A0001.ZIP's description, so these three lines describe
    // two files.
    dir.Write("all.lst", "A0001.ZIP    one\r\n             more of one\r\nA0002.ZIP    two\r\n");
    dir.Write("descfind.cfg", "../all.lst 1 14\r\n");
    // The work directory is dl, one level below descfind.cfg and all.lst, which is why the list is
    // named as ../all.lst.
    Launch descfind{.program = DESCFIND_BIN, .argv0 = dir.At("descfind"), .args = {"*.*"}, .workDir = dir.At("dl")};
    Ending d = RunLaunch(descfind);
    ASSERT_EQ(d.exitCode, 0) << d.err;
    ASSERT_EQ(d.err, "");
    std::string filesBbs = dir.Read("dl/FILES.BBS");
    // An assertion that stops the test, because the counts expected of the report rest on these
    // two entries.
    ASSERT_EQ(filesBbs, "\r\n - DescFind : ../all.lst\r\n\r\nA0001.ZIP    one\r\n             more of one\r\nA0002.ZIP    two\r\n");

    Launch report{.program = DIZLIST_BIN, .args = {"--report", "dl"}, .workDir = dir.path};
    Ending r = RunLaunch(report);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    std::string expected =
        "Files of dl matching *.*, against its FILES.BBS:\r\n"
        "      2 described in FILES.BBS\r\n"
        "   3998 described by no source\r\n"
        "      5 past the 4000th name: not taken\r\n"
        "      6 not DOS 8.3 names: never seen\r\n"
        "\r\n"
        "Described by no source (no line in FILES.BBS):\r\n";
    // Leaving out the two described names gives 4000 - 2 = 3998 lines, the count stated in the
    // summary.
    for (int i = 0; i < 4000; ++i)
        if (i != 1 && i != 2) expected += "  " + Numbered(i) + "\r\n";
    expected += "\r\nPast the 4000th name (descfind takes the first 4000 in name order):\r\n";
    for (int i = 4000; i < 4005; ++i) expected += "  " + Numbered(i) + "\r\n";
    // The names come in byte order: the dot, then capitals, small letters and last the bytes from
    // C3h. The escape byte is shown as the four characters \033, while the UTF-8 letters pass
    // through unchanged.
    expected +=
        "\r\nNot DOS 8.3 names (NAME.EXT, at most 8 and 3 characters, no blank), never seen by descfind:\r\n"
        "  .hidden\r\n"
        "  A.B.C\r\n"
        "  esc\\033[31m.txt\r\n"
        "  long name.zip\r\n"
        "  readme.markdown\r\n"
        "  \xC3\x86r\xC3\xB8-lang-navn.txt\r\n";
    EXPECT_EQ(r.out, expected);
    // Nothing of descfind's changed.
    EXPECT_EQ(dir.Read("dl/FILES.BBS"), filesBbs);
}

TEST(DizlistReport, PatternAndNoFilesBbs) {
    ScratchDir dir;
    dir.Write("dl/ONE.ZIP", "");
    dir.Write("dl/TWO.ARJ", "");
    dir.Write("dl/notes.text", "");
    // The pattern drops TWO.ARJ from every count, but notes.text is still reported although it
    // does not match *.ZIP: names outside 8.3 are listed whatever the pattern.
    Launch report{.program = DIZLIST_BIN, .args = {"--report", "dl", "*.ZIP"}, .workDir = dir.path};
    Ending r = RunLaunch(report);
    EXPECT_EQ(r.exitCode, 0);
    // A section whose count is 0 is left out with its heading, here the one for names past the
    // limit.
    EXPECT_EQ(r.out,
              "Files of dl matching *.ZIP, which has no FILES.BBS:\r\n"
              "      0 described in FILES.BBS\r\n"
              "      1 described by no source\r\n"
              "      0 past the 4000th name: not taken\r\n"
              "      1 not DOS 8.3 names: never seen\r\n"
              "\r\n"
              "Described by no source (no line in FILES.BBS):\r\n"
              "  ONE.ZIP\r\n"
              "\r\n"
              "Not DOS 8.3 names (NAME.EXT, at most 8 and 3 characters, no blank), never seen by descfind:\r\n"
              "  notes.text\r\n");
}

// Every file described: the counts alone. FILES.BBS with no line of its
// own, DESCRIPT.ION (in lower case), a directory named like an archive and
// the rebuild's scratch directory with its files are not counted.
TEST(DizlistReport, EverythingDescribed) {
    ScratchDir dir;
    dir.Write("dl/ONE.ZIP", "");
    // A name without an extension still matches the default *.* and counts as described.
    dir.Write("dl/README", "");
    dir.Write("dl/descript.ion", "ONE.ZIP the first\r\n");
    dir.Write("dl/FILES.BBS", "ONE.ZIP      one\r\nREADME       read me\r\n");
    ASSERT_EQ(mkdir(dir.At("dl/OLD.ZIP").c_str(), 0755), 0);
    // The directory's own name is not 8.3, and the two files in it would add to the counts if the
    // report went down into directories.
    ASSERT_EQ(mkdir(dir.At("dl/.rebuild-files-bbs.Ab12Cd").c_str(), 0700), 0);
    dir.Write("dl/.rebuild-files-bbs.Ab12Cd/FILES.BBS", "");
    dir.Write("dl/.rebuild-files-bbs.Ab12Cd/DIZLIST.LST", "");
    Launch report{.program = DIZLIST_BIN, .args = {"--report", "dl"}, .workDir = dir.path};
    Ending r = RunLaunch(report);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "Files of dl matching *.*, against its FILES.BBS:\r\n"
              "      2 described in FILES.BBS\r\n"
              "      0 described by no source\r\n"
              "      0 past the 4000th name: not taken\r\n"
              "      0 not DOS 8.3 names: never seen\r\n");
}

}  // namespace
