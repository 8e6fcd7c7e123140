// The matching of list lines against the name table: the entry line and
// the name rules as tables, the index's keys in the form the build uses
// against the portable form, and MatchList with the name index checked
// against the literal walk over the whole table on many random tables and
// lists (entry lines, their order, continuation lines, console text and
// counts must be identical).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "line_file.h"
#include "literal_matches.h"
#include "match_list.h"
#include "match_run.h"
#include "name_index.h"
#include "name_keys.h"
#include "name_table.h"
#include "scratch_dir.h"
#include "text_view.h"

namespace {

struct EntryLineCase {
    std::string name;  // as the directory search gives it
    std::string line;
    int descColumn;
    std::string entry;
};

const EntryLineCase EntryLineCases[] = {
    {"FOO.ZIP", "FOO.ARJ      Foo utility", 14, "FOO.ZIP      Foo utility"},
    {"README", "README.TXT   Read this", 14, "README       Read this"},
    {"A.B", "A.B x", 1, "A.B          A.B x"},
    {"FOO.ZIP", "FOO.ZIP", 14, "FOO.ZIP      "},
    {"FOO.ZIP", std::string(255, 'd'), 1, "FOO.ZIP      " + std::string(242, 'd')},
};

TEST(EntryLine, NameLessFinalDotPaddedThenDescription) {
    for (const EntryLineCase& c : EntryLineCases) {
        FillTable({c.name});
        EXPECT_EQ(S(EntryLine(TestNames.entries[1], T(c.line), static_cast<uint8_t>(c.descColumn))), c.entry) << c.name;
    }
}

TEST(StoreName, NameWithoutExtensionGetsADot) {
    FillTable({"README", "A.B", "READ.ME", "ABCDEFGH"});
    EXPECT_EQ(std::string(TestNames.entries[1].chars, TestNames.entries[1].length), "README.");
    EXPECT_EQ(std::string(TestNames.entries[2].chars, TestNames.entries[2].length), "A.B");
    EXPECT_EQ(std::string(TestNames.entries[3].chars, TestNames.entries[3].length), "READ.ME");
    EXPECT_EQ(std::string(TestNames.entries[4].chars, TestNames.entries[4].length), "ABCDEFGH.");
}

struct NameTestCase {
    std::string name;
    std::string upperLine;
    int column;
    bool passes;
};

const NameTestCase NameTestCases[] = {
    {"FOO.ZIP", "FOO.ZIP  X", 1, true},
    {"FOO.ZIP", "FOO.ARJ  X", 1, true},            // base-name test
    {"FOO.ZIP", " FOO.ZIP", 1, false},             // one column off
    {"FOO.ZIP", " FOO.ZIP", 2, true},
    {"FOO.ZIP", "FOO.ZIP  FOO.ZIP", 10, false},    // only the first occurrence counts
    {"FOO.ZIP", "FOO.X    FOO.ZIP", 10, true},     // the whole name first stands at 10
    {"FOO.ZIP", "FOO.X    FOO.ARJ", 10, false},    // the base first stands at 1
    {"FOO.TX", "FOO.TXT", 1, true},                // nothing after the name is looked at
    {"README", "README.TXT", 1, true},
    {"README", "README.", 1, true},
    {"README", "README    X", 1, false},
    {"O.ZIP", "FOO.ZIP", 3, true},
    {"O.ZIP", "FOO.ZIP", 1, false},
    {"\x84X.ZIP", "\x84X.ZIP", 1, true},
    {"\x84X.ZIP", "\x8EX.ZIP", 1, false},
};

TEST(EntryMatchesLine, Table) {
    for (const NameTestCase& c : NameTestCases) {
        FillTable({c.name});
        EXPECT_EQ(EntryMatchesLine(TestNames.entries[1], T(c.upperLine), static_cast<uint8_t>(c.column)), c.passes)
            << c.name << " in '" << c.upperLine << "' at " << c.column;
    }
    Name empty;
    empty.Clear();
    EXPECT_FALSE(EntryMatchesLine(empty, T("FOO.ZIP"), 1));
}

// ---- the index's keys ----------------------------------------------------------

// A key's 16 bytes and its length, as one string: the key, then zero bytes.
std::string KeyBytes(const Key& key) {
    std::string bytes(16, '\0');
    std::memcpy(bytes.data(), &key.words.low, 8);
    std::memcpy(bytes.data() + 8, &key.words.high, 8);
    return std::to_string(key.length) + ":" + bytes;
}

// The same for the key text the rule gives ("" for none).
std::string Expected(const std::string& key) {
    return std::to_string(key.size()) + ":" + key + std::string(16 - key.size(), '\0');
}

// The filter's word of a line at a column as 8 bytes, the first character
// first; "none" when the line ends before the column.
std::string FilterBytes(const std::string& line, int column) {
    int room = static_cast<int>(line.size()) - (column - 1);
    if (room <= 0) return "none";
    uint64_t word = FilterWordAt(line.data() + column - 1, room);
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &word, 8);
    return bytes;
}

// The same by the rule: the first eight characters (zero bytes behind a
// shorter rest), cut behind the first "." among them, each kept byte with
// 20h set.
std::string FilterRule(const std::string& line, int column) {
    if (static_cast<int>(line.size()) < column) return "none";
    std::string at = line.substr(static_cast<size_t>(column) - 1, 8);
    at.resize(8, '\0');
    size_t dot = at.find('.');
    size_t kept = dot == std::string::npos ? 8 : dot + 1;
    for (size_t i = 0; i < 8; ++i) at[i] = i < kept ? static_cast<char>(at[i] | 0x20) : '\0';
    return at;
}

struct KeyCase {
    std::string line;
    int column;
    std::string upper;   // the key for the index's slots ("" for none)
    std::string filter;  // the filter's word, 8 bytes ("none" before the column)
};

std::string Word(const std::string& bytes) { return bytes + std::string(8 - bytes.size(), '\0'); }

const KeyCase KeyCases[] = {
    {"foo.zip  Foo utility", 1, "FOO.", Word("foo.")},
    {" Foo.Zip", 1, " FOO.", Word(" foo.")},
    {" Foo.Zip", 2, "FOO.", Word("foo.")},
    {"readme.", 1, "README.", Word("readme.")},                       // the line ends behind the key
    {"abcdefgh.zip", 1, "ABCDEFGH.", "abcdefgh"},                     // the filter's word ends before the dot
    {"abcdefghijk.zip", 1, "ABCDEFGHIJK.", "abcdefgh"},               // a dot as the 12th character
    {"abcdefghijkl.zip", 1, "", "abcdefgh"},                          // the 13th is too far
    {"no dot at all in this line", 1, "", "no dot a"},
    {"abc.", 5, "", "none"},                                          // the line ends before the column
    {"x.y", 3, "", "y       "},                                       // zero bytes behind fold to blanks
    {std::string("a\0.b", 4), 1, std::string("A\0.", 3), Word("a .")},  // a zero byte folds to a blank
    {"\x84x.zip", 1, "\x84X.", Word("\xA4x.")},                       // bytes above 7Fh: only 20h set
    {"@[a{.", 1, "@[A{.", Word("`{a{.")},                             // folding lets other bytes fall together
    {"\x0e.z", 1, "\x0e.", Word("..")},                                // 0Eh folds to a "." but ends nothing
};

TEST(NameKeys, Table) {
    for (const KeyCase& c : KeyCases) {
        KeyWords text = WordsAtColumn(T(c.line), static_cast<uint8_t>(c.column));
        std::string what = "'" + c.line + "' at " + std::to_string(c.column);
        EXPECT_EQ(KeyBytes(UpperKey(text)), Expected(c.upper)) << what;
        EXPECT_EQ(KeyBytes(PortableUpperKey(text)), Expected(c.upper)) << what;
        EXPECT_EQ(FilterBytes(c.line, c.column), c.filter) << what;
        EXPECT_EQ(FilterRule(c.line, c.column), c.filter) << what;
    }
}

// The form the build uses (SSE2 where the processor has it) against the
// portable reference, and the reference against the rule byte by byte, on
// random lines of the bytes that matter: dots, both cases, the bytes beside
// the letters, bytes above 7Fh, zero bytes. A line with a key shares the
// filter's word with the base that is its key.
TEST(NameKeys, BuildFormsAgreeWithThePortableOnRandomLines) {
    std::mt19937 rng(1216);
    const char bytes[] = {'.', '.', 'a', 'z', 'A', 'Z', '`', '{', '@', '[', ' ', '\0', '\x80', '\xE1', '\xFF', '5', '\x0e'};
    for (int round = 0; round < 20000; ++round) {
        std::string line(rng() % 24, ' ');
        for (char& c : line) c = bytes[rng() % sizeof bytes];
        uint8_t column = static_cast<uint8_t>(1 + rng() % 8);
        KeyWords text = WordsAtColumn(T(line), column);
        std::string what = "round " + std::to_string(round);
        ASSERT_EQ(KeyBytes(UpperKey(text)), KeyBytes(PortableUpperKey(text))) << what;
        std::string at = column <= line.size() ? line.substr(column - 1, KeyMaxLength) : "";
        size_t dot = at.find('.');
        std::string upper = dot == std::string::npos ? "" : at.substr(0, dot + 1);
        for (char& c : upper) c = UpperChar(c);
        ASSERT_EQ(KeyBytes(PortableUpperKey(text)), Expected(upper)) << what;
        ASSERT_EQ(FilterBytes(line, column), FilterRule(line, column)) << what;
        // A stored name's base is the text as it stands, up to its dot.
        Key stored = StoredKey(text);
        ASSERT_EQ(KeyBytes(stored), Expected(dot == std::string::npos ? "" : at.substr(0, dot + 1))) << what;
        if (!upper.empty() && upper.size() <= 9) {
            // the base an entry would have for this key: its filter word is the line's
            Key base = StoredKey(WordsAt(upper.data(), static_cast<int>(upper.size())));
            ASSERT_EQ(FilterBytes(std::string(reinterpret_cast<const char*>(&base.words.low), 8), 1).substr(0, 8),
                      FilterBytes(line, column))
                << what;
        }
    }
}

// ---- the filter as names are found -------------------------------------------

// The bucket of a stored name, as CandidateBucket finds it for a line that
// holds the name at column 1.
int BucketOf(const std::string& name) {
    std::string line = name + "  described";
    return CandidateBucket(TestIndex, T(line), 1);
}

// A base's lines pass the filter while one of its entries is missing, and
// are turned away once all are found, unless another base still missing
// shares their filter word.
TEST(NameFilter, TurnsAwayABaseOnceAllItsEntriesAreFound) {
    FillTable({"FOO.ZIP", "FOO.TXT"});
    BuildNameIndex(TestIndex, TestNames);
    const std::string text = "foo.arj   Foo again";
    Text line = T(text);
    EXPECT_FALSE(NoCandidates(TestIndex, line, 1));
    int bucket = BucketOf("FOO.ZIP");
    ASSERT_NE(bucket, 0);
    EntryFound(TestIndex, bucket);
    EXPECT_FALSE(NoCandidates(TestIndex, line, 1)) << "FOO.TXT is still missing";
    EntryFound(TestIndex, bucket);
    EXPECT_TRUE(NoCandidates(TestIndex, line, 1));
}

// Random tables, their entries found in random order: a line of every base
// with an entry still missing passes the filter, whatever was found before.
TEST(NameFilter, NeverTurnsAwayABaseStillMissing) {
    std::mt19937 rng(1995);
    static const char alphabet[] = "ABCDEFGH0123";
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> names;
        int count = 1 + static_cast<int>(rng() % 300);
        for (int i = 0; i < count; ++i) {
            std::string base;
            for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) base += alphabet[rng() % (sizeof alphabet - 1)];
            names.push_back(base + (rng() % 4 == 0 ? "" : rng() % 2 == 0 ? ".ZIP" : ".TXT"));
        }
        FillTable(names);
        BuildNameIndex(TestIndex, TestNames);
        std::vector<int> order;
        for (int i = 1; i <= TestNames.nameCount; ++i) order.push_back(i);
        std::shuffle(order.begin(), order.end(), rng);
        for (int entry : order) {
            std::string name(TestNames.entries[entry].chars, TestNames.entries[entry].length);
            EntryFound(TestIndex, BucketOf(name));
            TestNames.entries[entry].Clear();
            for (int i = 1; i <= TestNames.nameCount; ++i) {
                const Name& left = TestNames.entries[i];
                if (left.Length() == 0) continue;
                std::string line = std::string(left.chars, left.length) + "  still missing";
                ASSERT_FALSE(NoCandidates(TestIndex, T(line), 1)) << line << ", round " << round;
            }
        }
    }
}

// ---- the index against the literal walk ----------------------------------------

// MatchList with the index and the literal walk, run from the same table,
// must give the same outcome.
class MatchListRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No key may be waiting: standard input is the empty device.
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        close(null);
    }

    ScratchDir dir;

    void ExpectSameBothWays(const std::vector<std::string>& names, const std::vector<std::string>& lists,
                            uint8_t nameColumn, uint8_t descColumn, const std::string& what) {
        FillTable(names);
        BuildNameIndex(TestIndex, TestNames);
        MatchOutcome indexed = RunLists(dir, lists, nameColumn, descColumn, IndexedMatchList);
        FillTable(names);
        MatchOutcome literal = RunLists(dir, lists, nameColumn, descColumn, LiteralMatchList);
        ASSERT_EQ(indexed.filesBbs, literal.filesBbs) << what;
        ASSERT_EQ(indexed.console, literal.console) << what;
        ASSERT_EQ(indexed.lineCounts, literal.lineCounts) << what;
        ASSERT_EQ(indexed.missingAfter, literal.missingAfter) << what;
        ASSERT_EQ(indexed.tableAfter, literal.tableAfter) << what;
    }
};

// Random tables and lists made to hit the rules: shared bases, names without
// extension, lower case, wrong columns, first-occurrence traps, continuation
// lines, several names on one line, a name in two lists.
struct RandomLists {
    std::mt19937 rng;
    explicit RandomLists(unsigned seed) : rng(seed) {}

    int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    template <typename T>
    const T& PickOf(const std::vector<T>& v) { return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))]; }

    const std::vector<std::string> bases = {"FOO", "BAR", "A", "README", "LONGNAME", "X1", "FOOBAR", "FO", "O", "\x84X"};
    const std::vector<std::string> exts = {"", "ZIP", "TXT", "ARJ", "Z", "TX"};

    std::string RandomName() {
        std::string ext = PickOf(exts);
        return PickOf(bases) + (ext.empty() ? "" : "." + ext);
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        int count = 1 + Pick(30);
        for (int i = 0; i < count; ++i) {
            std::string name = RandomName();
            bool seen = false;
            for (auto& n : names) seen |= n == name;
            if (!seen) names.push_back(name);
        }
        return names;
    }

    std::string MixedCase(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z' && Pick(3) == 0) c = static_cast<char>(c + 32);
        return s;
    }

    // A name as a list writes it: any extension, maybe a bare dot.
    std::string ListedName() {
        int kind = Pick(6);
        std::string base = PickOf(bases);
        if (kind == 0) return base;
        if (kind == 1) return base + ".";
        return base + "." + PickOf(exts);
    }

    std::string Filler(int width) {
        std::string s;
        for (int i = 0; i < width; ++i) s += Pick(4) == 0 ? static_cast<char>('a' + Pick(26)) : ' ';
        return s;
    }

    // head + tail, built by appending: a literal + a temporary string inserts
    // at the front of the temporary, which GCC 12 at -O3 takes for an
    // overlapping copy (a false -Wrestrict).
    static std::string Prefixed(const char* head, const std::string& tail) {
        std::string s = head;
        s += tail;
        return s;
    }

    std::string Line(int nameColumn) {
        int at = nameColumn;
        switch (Pick(12)) {
            case 0: return "";
            case 1: return Prefixed(" ", Filler(Pick(20)) + "more text");
            case 2: return "   |  continued";
            case 3: return Prefixed("\tTabbed ", ListedName());
            case 4: at = nameColumn + (Pick(2) == 0 ? 1 : -1); break;
            case 5: {  // a name before the column as well as at it
                std::string early = ListedName();
                std::string line = early + " ";
                if (static_cast<int>(line.size()) < nameColumn - 1)
                    line += std::string(static_cast<size_t>(nameColumn - 1) - line.size(), ' ');
                else
                    line = std::string(static_cast<size_t>(nameColumn - 1), ' ');
                return MixedCase(line + (Pick(2) ? early : ListedName()) + "  desc " + std::to_string(Pick(1000)));
            }
            case 6: return std::string(static_cast<size_t>(200 + Pick(100)), 'w');
            case 7: return MixedCase(ListedName() + " " + ListedName() + " two names");
            default: break;
        }
        if (at < 1) at = 1;
        std::string line = Filler(at - 1) + MixedCase(ListedName());
        line += std::string(static_cast<size_t>(1 + Pick(12)), ' ') + "Description " + std::to_string(Pick(1000));
        return line;
    }

    std::string List(int nameColumn) {
        std::string text;
        int lines = Pick(4) == 0 ? 100 + Pick(250) : Pick(60);
        for (int i = 0; i < lines; ++i) {
            text += Line(nameColumn);
            int end = Pick(20);
            text += end == 0 ? "\r" : "\r\n";
        }
        if (Pick(3) == 0) text += Line(nameColumn);  // a last line without a line end
        if (Pick(5) == 0) text += Prefixed("\x1A", Line(nameColumn));
        return text;
    }
};

TEST_F(MatchListRun, IndexAgreesWithLiteralWalkOnRandomLists) {
    const int columns[] = {1, 2, 5, 10};
    const int descColumns[] = {1, 14, 30, 255};
    for (unsigned seed = 1; seed <= 400; ++seed) {
        RandomLists random(seed);
        std::vector<std::string> names = random.Names();
        int nameColumn = columns[random.Pick(4)];
        int descColumn = descColumns[random.Pick(4)];
        std::vector<std::string> lists = {random.List(nameColumn), random.List(nameColumn)};
        ExpectSameBothWays(names, lists, static_cast<uint8_t>(nameColumn), static_cast<uint8_t>(descColumn),
                           "seed " + std::to_string(seed));
    }
}

// Lists of several buffer fills: lines skipped in runs meet the buffer's
// end at every kind of place (inside a line, between CR and LF, right after
// a CR), a Ctrl-Z deep in the text, and the key test every hundredth line.
TEST_F(MatchListRun, IndexAgreesWithLiteralWalkAcrossBufferFills) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        RandomLists random(1000 + seed);
        std::vector<std::string> names = random.Names();
        names.push_back("NEVER.SEEN");  // so every list is read to its end
        int nameColumn = seed % 3 == 0 ? 5 : 1;
        std::string list;
        while (list.size() < 100000) {  // mostly lines the index has nothing for
            if (random.Pick(10) == 0) {
                list += random.Line(nameColumn);
            } else {
                list += std::string(static_cast<size_t>(nameColumn - 1), ' ') + "QQ" +
                        std::to_string(random.Pick(100000)) + ".DAT " + std::string(random.Pick(120), 'f');
            }
            list += random.Pick(20) == 0 ? "\r" : "\r\n";
        }
        if (seed % 4 == 0) list.insert(static_cast<size_t>(70000 + seed), 1, '\x1A');
        ExpectSameBothWays(names, {list}, static_cast<uint8_t>(nameColumn), 14, "seed " + std::to_string(seed));
    }
}

// A full table of 4000 names with many shared bases, against a long list.
TEST_F(MatchListRun, IndexAgreesWithLiteralWalkOnAFullTable) {
    std::mt19937 rng(7);
    auto letters = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('A' + rng() % 4);
        return s;
    };
    std::vector<std::string> names;
    while (names.size() < 4000) {
        std::string ext = letters(static_cast<int>(rng() % 4));
        std::string name = letters(1 + static_cast<int>(rng() % 8)) + (ext.empty() ? "" : "." + ext);
        bool seen = false;
        for (auto& n : names) seen |= n == name;
        if (!seen) names.push_back(name);
    }
    std::string list;
    for (int i = 0; i < 2500; ++i) {
        std::string listed = letters(1 + static_cast<int>(rng() % 8)) + "." + letters(static_cast<int>(rng() % 4));
        if (rng() % 4 == 0)
            for (char& c : listed) c = static_cast<char>(c | 0x20);
        list += listed + std::string(13 - listed.size() % 13, ' ') + "desc " + std::to_string(i) + "\r\n";
        if (rng() % 5 == 0) list += "              more\r\n";
    }
    ExpectSameBothWays(names, {list, list}, 1, 14, "full table");
}

}  // namespace
