// Directory search: 8.3 names only, upper-cased, each once, in byte order,
// with DOS wildcards and the attribute mask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform.h"
#include "scratch_dir.h"

namespace {

// Runs wildcard searches over scratch directories and compares the names, attributes, sizes, times
// and final error code with fixed expectations. FindFirst and FindNext pass their state through a
// SearchRec and report through the global DosError, so each result has to be read before the next
// call. FindAll wraps that loop for tests that need just the names and the code; tests that look
// at other fields step through the record themselves. MakeFiles supplies a shared set of names,
// some of which must never show up in a result.
struct Search {
    uint16_t code;  // DosError after the last FindNext
    std::vector<std::string> names;
};

// When FindFirst itself fails, the loop body never runs and code holds that first error, as with 3
// for a missing directory. Otherwise it holds the error that ended the walk.
Search FindAll(const std::string& pattern, uint8_t mask, SearchDetail detail = SearchDetail::Details) {
    Search result{0, {}};
    SearchRec rec;
    FindFirst(Text{pattern.data(), static_cast<int>(pattern.size())}, mask, rec, detail);
    while (DosError == 0) {
        result.names.emplace_back(rec.name.chars, rec.name.Length());
        FindNext(rec);
    }
    result.code = DosError;
    return result;
}

void MakeFiles(const ScratchDir& dir) {
    // Six entries survive: foo.zip and FOO.ZIP fold into one name, and subdir counts as a
    // directory. The rest break 8.3: a second point, a base over eight characters, a four-letter
    // extension, a space, an empty extension after a point, an empty base. Each file holds five
    // bytes, the size checked later.
    for (const char* name : {"foo.zip", "FOO.ZIP", "bar.gif", "README", "CAT.GIF", "ab.gi", "a.b.c",
                             "toolongname.txt", "x.html", "sp ace.txt", "trail.", ".hidden", "subdir/in.txt"})
        dir.Write(name, "12345");
}

TEST(DirectorySearch, WildcardsNamesAndOrder) {
    ScratchDir dir;
    MakeFiles(dir);
    // Maps drive Q: to the scratch directory for the two drive searches at the end of this test.
    setenv("DOSDRIVE_Q", dir.path.c_str(), 1);
    using V = std::vector<std::string>;
    // Mask 0x30 adds the directory bit 0x10 to 0x20, which is why SUBDIR joins the list. Code 18
    // ends a search whether or not it matched; 3 means the path before the last separator is no
    // directory. "\\b*" finds nothing because a pattern without a point excludes BAR.GIF.
    const struct {
        std::string pattern;
        uint8_t mask;
        uint16_t code;
        V names;
    } cases[] = {
        {"\\*.*", 0x20, 18, V{"AB.GI", "BAR.GIF", "CAT.GIF", "FOO.ZIP", "README"}},
        {"\\*.*", 0x30, 18, V{"AB.GI", "BAR.GIF", "CAT.GIF", "FOO.ZIP", "README", "SUBDIR"}},
        {"\\*", 0x30, 18, V{"README", "SUBDIR"}},              // no point: no extension
        {"\\*.GIF", 0x20, 18, V{"BAR.GIF", "CAT.GIF"}},
        {"\\*.gi?", 0x20, 18, V{"AB.GI", "BAR.GIF", "CAT.GIF"}},  // "?" matches the field's end
        {"\\?A?.*", 0x20, 18, V{"BAR.GIF", "CAT.GIF"}},
        {"\\FO*X.Z*", 0x20, 18, V{"FOO.ZIP"}},                   // "*" ends its field
        {"\\subdir", 0x10, 18, V{"SUBDIR"}},
        {"\\b*", 0x20, 18, V{}},
        {"\\nodir\\*.*", 0x20, 3, V{}},
        {"\\README\\*.*", 0x20, 3, V{}},
    };
    for (const auto& c : cases) {
        Search found = FindAll(dir.path + c.pattern, c.mask);
        EXPECT_EQ(found.code, c.code) << c.pattern;
        EXPECT_EQ(found.names, c.names) << c.pattern;
    }
    EXPECT_EQ(FindAll("Q:*.GIF", 0x20).names, (V{"BAR.GIF", "CAT.GIF"}));
    // The directory on disk is lower-case subdir, so path parts must match regardless of case too.
    EXPECT_EQ(FindAll("Q:\\SUBDIR\\*.*", 0x20).names, (V{"IN.TXT"}));
}

TEST(DirectorySearch, AttributesSizeAndTime) {
    ScratchDir dir;
    MakeFiles(dir);
    // With no write permission left, the read-only bit 0x01 joins 0x20, giving 0x21.
    chmod(dir.At("CAT.GIF").c_str(), 0444);
    // Packed DOS times are local time, so the zone is fixed to make the expected values hold on
    // every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    timeval when[2] = {{981173106, 0}, {981173106, 0}};  // 2001-02-03 04:05:06 UTC
    utimes(dir.At("bar.gif").c_str(), when);
    // Past 2038, which a 32-bit time_t cannot hold.
    timeval later[2] = {{2222669350, 0}, {2222669350, 0}};  // 2040-06-07 08:09:10 UTC
    ASSERT_EQ(utimes(dir.At("README").c_str(), later), 0);
    SearchRec rec;
    std::string pattern = dir.path + "/*.*";
    // 0x37 asks for read-only, hidden, system, directory and archive entries together. Even so,
    // .hidden stays out, since its name is not 8.3.
    FindFirst(Text{pattern.data(), static_cast<int>(pattern.size())}, 0x37, rec);
    const struct {
        const char* name;
        uint8_t attributes;
    } expected[] = {{"AB.GI", 0x20}, {"BAR.GIF", 0x20}, {"CAT.GIF", 0x21},
                    {"FOO.ZIP", 0x20}, {"README", 0x20}, {"SUBDIR", 0x10}};
    for (const auto& e : expected) {
        ASSERT_EQ(DosError, 0) << e.name;
        EXPECT_EQ(std::string(rec.name.chars, rec.name.Length()), e.name);
        EXPECT_EQ(rec.attributes, e.attributes) << e.name;
        // A directory's size depends on the file system, so it is not compared.
        if (e.attributes != 0x10) {
            EXPECT_EQ(rec.size, 5) << e.name;
        }
        if (std::string(e.name) == "BAR.GIF") {
            // The date is in the high word with years counted from 1980, so 2001 gives 21; the
            // time is in the low word with seconds halved, so 6 gives 3.
            EXPECT_EQ(rec.time, (21u << 9 | 2u << 5 | 3u) << 16 | (4u << 11 | 5u << 5 | 3u));
        }
        if (std::string(e.name) == "README") {
            EXPECT_EQ(rec.time, (60u << 9 | 6u << 5 | 7u) << 16 | (8u << 11 | 9u << 5 | 5u));
        }
        FindNext(rec);
    }
    // The FindNext after the sixth name must find nothing, which shows that no extra entry was
    // listed.
    EXPECT_EQ(DosError, 18);
}

// Links have no kind of their own in the directory read: they are asked
// for what they point to, as the other entries are taken from the read.
TEST(DirectorySearch, LinksCountAsWhatTheyPointTo) {
    ScratchDir dir;
    dir.Write("plain.txt", "12345");
    dir.Write("sub/in.txt", "1");
    // Relative targets resolve from the directory holding the link, so plain.txt here is the file
    // just written.
    ASSERT_EQ(symlink("plain.txt", dir.At("tofile.txt").c_str()), 0);
    ASSERT_EQ(symlink("sub", dir.At("todir").c_str()), 0);
    // A link whose target does not exist must appear in none of the lists below.
    ASSERT_EQ(symlink("nowhere", dir.At("broken.txt").c_str()), 0);
    using V = std::vector<std::string>;
    for (SearchDetail detail : {SearchDetail::Details, SearchDetail::NamesOnly}) {
        EXPECT_EQ(FindAll(dir.path + "/*.*", 0x20, detail).names, (V{"PLAIN.TXT", "TOFILE.TXT"}));
        EXPECT_EQ(FindAll(dir.path + "/*.*", 0x30, detail).names, (V{"PLAIN.TXT", "SUB", "TODIR", "TOFILE.TXT"}));
    }
}

// A search for names only reports the same names, with the entry's kind as
// its attributes and no size or time: nothing is asked per file.
TEST(DirectorySearch, NamesOnlyGivesTheSameNamesAndTheKind) {
    ScratchDir dir;
    MakeFiles(dir);
    // Read-only on disk, yet 0x20 is expected below rather than 0x21, because permissions are not
    // looked up in this mode.
    chmod(dir.At("CAT.GIF").c_str(), 0444);
    std::string pattern = dir.path + "/*.*";
    EXPECT_EQ(FindAll(pattern, 0x37, SearchDetail::NamesOnly).names, FindAll(pattern, 0x37).names);
    SearchRec rec;
    FindFirst(Text{pattern.data(), static_cast<int>(pattern.size())}, 0x37, rec, SearchDetail::NamesOnly);
    const struct {
        const char* name;
        uint8_t attributes;
    } expected[] = {{"AB.GI", 0x20}, {"BAR.GIF", 0x20}, {"CAT.GIF", 0x20},
                    {"FOO.ZIP", 0x20}, {"README", 0x20}, {"SUBDIR", 0x10}};
    for (const auto& e : expected) {
        ASSERT_EQ(DosError, 0) << e.name;
        EXPECT_EQ(std::string(rec.name.chars, rec.name.Length()), e.name);
        EXPECT_EQ(rec.attributes, e.attributes) << e.name;
        EXPECT_EQ(rec.size, 0) << e.name;
        EXPECT_EQ(rec.time, 0u) << e.name;
        FindNext(rec);
    }
    EXPECT_EQ(DosError, 18);
}

// The search's rules, literally: a host name is seen when it has 1 to 8
// characters, then optionally a "." and 1 to 3, no second ".", and none of
// them a control, a blank, DEL or one of "*+,./:;<=>?[\]|; it is reported
// upper-cased (a-z only), each DOS name once, in byte order.
bool ModelSees(const std::string& host) {
    size_t point = host.find('.');
    std::string base = host.substr(0, point);
    std::string extension = point == std::string::npos ? "" : host.substr(point + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (point != std::string::npos && extension.empty()) return false;
    for (unsigned char c : base + extension) {
        if (c <= 32 || c == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr) return false;
    }
    return true;
}

std::string ModelUpper(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return name;
}

// Every byte but NUL and "/" as a name of one character, and before an
// extension: the names seen are the model's, upper-cased.
TEST(DirectorySearch, EveryByteOfANameAsTheRulesSay) {
    ScratchDir dir;
    std::vector<std::string> expected;
    for (int c = 1; c < 256; ++c) {
        if (c == '/') continue;
        std::string name(1, static_cast<char>(c));
        for (const std::string& host : {name, name + ".X"}) {
            dir.Write(host, "");
            if (ModelSees(host)) expected.push_back(ModelUpper(host));
        }
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    for (SearchDetail detail : {SearchDetail::Details, SearchDetail::NamesOnly}) {
        EXPECT_EQ(FindAll(dir.path + "/*.*", 0x20, detail).names, expected);
    }
}

// Random host names of every length, letters in both cases, points and
// forbidden characters among them, so many spell one DOS name: the names,
// their order and the host spelling each is asked about (the first in byte
// order: its size says which) are the model's.
TEST(DirectorySearch, RandomNamesInTheModelsOrderAndSpelling) {
    static const char alphabet[] = "aAbBzZ09.~_-!$\xe9\xc9 +";
    std::mt19937 random(1994);
    for (int round = 0; round < 8; ++round) {
        ScratchDir dir;
        std::vector<std::string> hosts;
        for (int i = 0; i < 300; ++i) {
            std::string host;
            int length = 1 + static_cast<int>(random() % 14);
            for (int k = 0; k < length; ++k) host += alphabet[random() % (sizeof alphabet - 1)];
            if (host == "." || host == ".." || std::find(hosts.begin(), hosts.end(), host) != hosts.end()) continue;
            hosts.push_back(host);
            dir.Write(host, std::string(hosts.size() % 97, 'x'));  // the size tells the spelling
        }
        // Each DOS name's first host spelling in byte order, in the order of the names.
        std::vector<std::string> seen;
        for (const std::string& host : hosts) {
            if (ModelSees(host)) seen.push_back(host);
        }
        std::sort(seen.begin(), seen.end(), [](const std::string& a, const std::string& b) {
            std::string ua = ModelUpper(a), ub = ModelUpper(b);
            return ua != ub ? ua < ub : a < b;
        });
        std::vector<std::string> names;
        std::vector<int32_t> sizes;
        for (const std::string& host : seen) {
            if (!names.empty() && names.back() == ModelUpper(host)) continue;
            names.push_back(ModelUpper(host));
            auto at = std::find(hosts.begin(), hosts.end(), host);
            sizes.push_back(static_cast<int32_t>((at - hosts.begin() + 1) % 97));
        }
        std::string pattern = dir.path + "/*.*";
        EXPECT_EQ(FindAll(pattern, 0x20, SearchDetail::NamesOnly).names, names) << "round " << round;
        SearchRec rec;
        FindFirst(Text{pattern.data(), static_cast<int>(pattern.size())}, 0x20, rec);
        for (size_t k = 0; k < names.size(); ++k) {
            ASSERT_EQ(DosError, 0) << names[k];
            EXPECT_EQ(std::string(rec.name.chars, rec.name.Length()), names[k]);
            EXPECT_EQ(rec.size, sizes[k]) << names[k] << ", round " << round;
            FindNext(rec);
        }
        EXPECT_EQ(DosError, 18);
    }
}

}  // namespace
