// No input can crash a program: each program runs on inputs made from fixed
// random seeds (configuration lines, file lists and user files of any bytes,
// arguments of any shape) and must end as it defines, without a signal or a
// sanitizer report. DESCFIND keeps FILES.BBS's old text and writes whole
// lines; USERLIST lists every whole record and stops with error 100 at a
// partial one; ATCLOCK ends with 0 when Escape is waiting.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "command_recorder.h"
#include "program_run.h"
#include "scenarios.h"
#include "scratch_dir.h"

namespace {

using Random = std::mt19937;

// Both ends are included. Each draw moves the generator on, so adding, dropping or reordering a
// call changes the inputs that follow for the same seed.
int Pick(Random& r, int low, int high) { return std::uniform_int_distribution<int>(low, high)(r); }

// Bytes that matter to the line rules and the fields, mixed with any byte.
std::string SomeBytes(Random& r, int length) {
    // The blank stands three times to make it more frequent. Braces instead of a string literal
    // leave no closing zero byte, so sizeof is exactly the number of choices.
    static const char Interesting[] = {'\r', '\n', '\x1A', '\t', ' ', ' ', ' ', '.', ';', '%', '$', '-', '0', '9', 'A', 'z'};
    std::string s;
    for (int i = 0; i < length; i++) {
        // One byte in three is drawn from all 256 values, the others from the table.
        s += Pick(r, 0, 2) == 0 ? static_cast<char>(Pick(r, 0, 255)) : Interesting[Pick(r, 0, sizeof Interesting - 1)];
    }
    return s;
}

// The first four names are files that MakeDescfindScene creates in every scene, so random lists
// can hit real entries. The upper bound 7 must follow the table's size.
std::string SomeName(Random& r) {
    static const char Names[][13] = {"FOO.ZIP", "README", "BAR.ARC", "NOTES.TXT", "F00001.ZIP", "F00002.ZIP", "readme.doc", "foo.arj"};
    return Names[Pick(r, 0, 7)];
}

std::string SomeList(Random& r) {
    std::string list;
    int lines = Pick(r, 0, 400);
    for (int i = 0; i < lines; i++) {
        // Shapes in equal shares of a sixth: a name with a description, a line led by a blank, an
        // empty line; the remaining three sixths are plain random bytes.
        switch (Pick(r, 0, 5)) {
            case 0: list += SomeName(r) + std::string(static_cast<size_t>(Pick(r, 0, 20)), ' ') + SomeBytes(r, Pick(r, 0, 300)); break;
            case 1: list += " " + SomeBytes(r, Pick(r, 0, 80)); break;
            case 2: list += ""; break;
            default: list += SomeBytes(r, Pick(r, 0, 120)); break;
        }
        // The second Pick is a fresh draw: 1/7 of the lines end in a lone CR, 6/49 in a lone LF
        // and 36/49 in CR LF.
        list += Pick(r, 0, 6) == 0 ? "\r" : Pick(r, 0, 6) == 0 ? "\n" : "\r\n";
    }
    return list;
}

std::string SomeConfig(Random& r) {
    std::string config;
    int lines = Pick(r, 1, 8);
    for (int i = 0; i < lines; i++) {
        switch (Pick(r, 0, 6)) {
            case 0: config += "; " + SomeBytes(r, 20); break;
            case 1: config += "   "; break;  // an empty list path: standard input
            case 2: config += "FILES.BBS 1 14"; break;  // the output read as a list
            case 3: config += SomeBytes(r, Pick(r, 0, 300)); break;
            // Three of seven lines name a list the test has written, LIST1 to LIST3, with random
            // bytes where the two column numbers belong.
            default:
                config += std::string(static_cast<size_t>(Pick(r, 0, 3)), Pick(r, 0, 1) ? ' ' : '\t') + "LIST" +
                          std::to_string(Pick(r, 1, 3)) + ".LST " + SomeBytes(r, Pick(r, 0, 6)) + " " + SomeBytes(r, Pick(r, 0, 6));
        }
        config += "\r\n";
    }
    return config;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The parameter is the random seed; each test builds its own generator from it, so a failing case
// can be repeated alone.
class RandomInput : public ::testing::TestWithParam<int> {};

TEST_P(RandomInput, DescfindEndsByItself) {
    Random r(static_cast<unsigned>(GetParam()));
    ScratchDir dir;
    DescfindScene scene = MakeDescfindScene(dir, Pick(r, 1, 40), 0);
    // Must come after MakeDescfindScene: the random lists and configuration overwrite the regular
    // ones it wrote, while the old FILES.BBS stays.
    for (int k = 1; k <= 3; k++) dir.Write("work/LIST" + std::to_string(k) + ".LST", SomeList(r));
    dir.Write("bin/descfind.cfg", SomeConfig(r));
    Launch launch;
    launch.program = DESCFIND_BIN;
    launch.argv0 = scene.argv0;
    launch.args = {scene.pattern};
    launch.workDir = scene.workDir;
    launch.env.push_back(AsanOptionsForPreload());
    // No terminal is asked for, so standard input is /dev/null and a list read from there ends at
    // once.
    Ending e = RunLaunch(launch);
    ASSERT_FALSE(e.timedOut);
    ASSERT_EQ(e.signal, 0) << "signal " << e.signal;
    EXPECT_FALSE(HasSanitizerReport(e.err)) << e.err;
    EXPECT_EQ(e.exitCode, 0) << Escaped(e.out, MessageBytes);
    std::string now = dir.Read("work/FILES.BBS");
    EXPECT_EQ(now.compare(0, scene.oldFilesBbs.size(), scene.oldFilesBbs), 0);
    EXPECT_TRUE(EndsWith(now, "\r\n")) << Escaped(now.substr(now.size() > 100 ? now.size() - 100 : 0));
}

TEST_P(RandomInput, UserlistListsWholeRecords) {
    Random r(static_cast<unsigned>(GetParam()));
    ScratchDir dir;
    int records = Pick(r, 0, 6);
    // About one file in three gets a partial record of 1 to 511 bytes at its end: 2 records and
    // 100 bytes make 1124 bytes.
    int partial = Pick(r, 0, 2) == 0 ? Pick(r, 1, 511) : 0;
    std::string bytes;
    for (int i = 0; i < records * 512 + partial; i++) bytes += static_cast<char>(Pick(r, 0, 255));
    dir.Write("work/K-USERS.BBS", bytes);
    std::string listing;
    for (int k = 0; k < records; k++) {
        // A record is 512 bytes with two texts, each behind its length byte, at offsets 0 and 51.
        // A random length may reach 255, and the second text then ends before offset 307, still
        // inside the record.
        const unsigned char* record = reinterpret_cast<const unsigned char*>(bytes.data()) + 512 * k;
        std::string line = std::string(reinterpret_cast<const char*>(record + 1), record[0]) + ", " +
                           std::string(reinterpret_cast<const char*>(record + 52), record[51]);
        // The expected line is cut to 255 characters: two texts of 255 and the separator would
        // make 512.
        listing += line.substr(0, 255) + "\r\n";
    }
    Launch launch;
    launch.program = USERLIST_BIN;
    launch.workDir = dir.At("work");
    launch.stdoutPath = dir.At("out");
    launch.env.push_back(AsanOptionsForPreload());
    Ending e = RunLaunch(launch);
    const std::string out = dir.Read("out");
    ASSERT_EQ(e.signal, 0) << "signal " << e.signal;
    EXPECT_FALSE(HasSanitizerReport(e.err)) << e.err;
    if (partial == 0) {
        EXPECT_EQ(e.exitCode, 0);
        EXPECT_EQ(out, listing);
    } else {
        EXPECT_EQ(e.exitCode, 100);
        EXPECT_EQ(ReportNumber(out, true), 100) << Escaped(out, MessageBytes);
        // Only the beginning is compared, because the error report follows the lines of the whole
        // records.
        EXPECT_EQ(out.compare(0, listing.size(), listing), 0) << Escaped(out, MessageBytes);
    }
}

TEST_P(RandomInput, AtclockEndsOnEscape) {
    Random r(static_cast<unsigned>(GetParam()));
    ScratchDir dir;
    std::string recorder = WriteRecorder(dir);
    Launch launch;
    launch.program = ATCLOCK_BIN;
    int count = Pick(r, 0, 6);
    for (int i = 0; i < count; i++) {
        std::string arg = SomeBytes(r, Pick(r, 1, 40));
        std::string word;
        // Blanks and control bytes are dropped, bytes from 128 up stay thanks to the unsigned
        // cast. A word left empty is not passed, so the program may get fewer arguments than
        // count.
        for (char c : arg)
            if (static_cast<unsigned char>(c) > 32 && c != 0) word += c;
        if (!word.empty()) launch.args.push_back(word);
    }
    launch.workDir = dir.path;
    launch.terminal = true;
    launch.timeoutMs = 10000;
    launch.env = {"COMSPEC=" + recorder, AsanOptionsForPreload()};
    // Escape is sent once the first line end appears in the output. The program may also end
    // before that; the test does not ask whether the step was carried out.
    RunStep escape;
    escape.when = "\r\n";
    escape.send = "\x1B";
    escape.asleep = true;  // in the wait, if the arguments lead to one
    launch.steps = {escape};
    Ending e = RunLaunch(launch);
    ASSERT_FALSE(e.timedOut) << Escaped(e.out, MessageBytes);
    ASSERT_EQ(e.signal, 0) << "signal " << e.signal;
    // In a terminal, standard error arrives mixed into out, so the sanitizer report is looked for
    // there and not in err.
    EXPECT_FALSE(HasSanitizerReport(e.out)) << Escaped(e.out, MessageBytes);
    EXPECT_EQ(e.exitCode, 0) << Escaped(e.out, MessageBytes);
    EXPECT_TRUE(e.terminalKept);
}

// The end of Range is excluded: seeds 1 to 24, each for all three tests, make 72 runs.
INSTANTIATE_TEST_SUITE_P(Reliability, RandomInput, ::testing::Range(1, 25));

}  // namespace
