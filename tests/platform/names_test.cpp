// DOS names to host paths: slashes, drive letters through DOSDRIVE_X, and
// the case-insensitive lookup of each component.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform_names.h"
#include "scratch_dir.h"

namespace {

struct NameCase {
    std::string dosName;   // "@" stands for the scratch directory
    uint16_t code;
    std::string hostPath;  // "@" stands for the scratch directory
};

std::string Expand(const std::string& s, const std::string& dir) {
    std::string out;
    for (char c : s) out += c == '@' ? dir : std::string(1, c);
    return out;
}

TEST(TranslateName, SlashesDrivesAndLetterCase) {
    ScratchDir dir;
    for (const char* name : {"abc.txt", "ABC.TXT", "Abc.txt", "Sub/inner.dat", "Sub/Deep/x.y", "zeta.txt"})
        dir.Write(name, "x");
    setenv("DOSDRIVE_Q", dir.path.c_str(), 1);
    setenv("DOSDRIVE_R", (dir.path + "/").c_str(), 1);
    unsetenv("DOSDRIVE_Z");
    const NameCase cases[] = {
        {"@\\abc.txt", 0, "@/abc.txt"},              // an exact match wins
        {"@\\aBc.TxT", 0, "@/ABC.TXT"},              // else the first in byte order
        {"@\\ZETA.TXT", 0, "@/zeta.txt"},
        {"@\\SUB\\INNER.DAT", 0, "@/Sub/inner.dat"},
        {"@/sub/deep/X.Y", 0, "@/Sub/Deep/x.y"},
        {"@\\sub\\New.Dat", 0, "@/Sub/New.Dat"},     // a new file keeps its name as written
        {"@\\nodir\\x.dat", 3, ""},                  // a missing directory on the way
        {"@\\abc.txt\\x", 3, ""},                    // a name through a file
        {"Q:\\SUB\\INNER.DAT", 0, "@/Sub/inner.dat"},
        {"q:sub", 0, "@/Sub"},                       // drive-relative, lower-case letter
        {"R:ZETA.TXT", 0, "@/zeta.txt"},             // the variable ending in a slash
        {"Q:", 0, "@"},
        {"Z:\\X.DAT", 3, ""},                        // a drive without a variable
        {"1:\\X.DAT", 3, ""},
    };
    for (const NameCase& c : cases) {
        std::string name = Expand(c.dosName, dir.path);
        char out[HostPathMax];
        uint16_t code = TranslateName(Text{name.data(), static_cast<int>(name.size())}, true, out);
        EXPECT_EQ(code, c.code) << c.dosName;
        if (c.code == 0) {
            EXPECT_EQ(std::string(out), Expand(c.hostPath, dir.path)) << c.dosName;
        }
    }
}

TEST(TranslateName, PatternKeepsItsLastComponent) {
    ScratchDir dir;
    dir.Write("Files/a.zip", "x");
    std::string name = dir.path + "\\FILES\\*.ZIP";
    char out[HostPathMax];
    ASSERT_EQ(TranslateName(Text{name.data(), static_cast<int>(name.size())}, false, out), 0);
    EXPECT_EQ(std::string(out), dir.path + "/Files/*.ZIP");
}

// The last component of a path, DOS or host, as ATCLOCK names a COMSPEC's
// program and DESCFIND the setup file: past the last "/", "\" or ":".
TEST(LastComponent, PastTheLastSeparatorOfEitherKind) {
    const struct {
        const char* path;
        const char* last;
    } cases[] = {
        {"/usr/bin/bash", "bash"}, {"C:\\BIN\\SH.EXE", "SH.EXE"}, {"C:SH", "SH"}, {"kvcommand", "kvcommand"},
        {"/etc/kelvane-utils/", ""}, {"", ""}, {"a\\b/c:d", "d"},
    };
    for (const auto& c : cases) {
        Text last = LastComponent(Lit(c.path));
        EXPECT_EQ(std::string(last.data, static_cast<size_t>(last.length)), c.last) << c.path;
    }
}

}  // namespace
