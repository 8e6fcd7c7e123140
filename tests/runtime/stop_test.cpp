// The error stop and the program end, seen from outside: exit code, the
// report's exact form and place, standard output's waiting text before the
// report, the other files' waiting text written out, and a failed write at
// the end never passing as success.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "run_program.h"
#include "scratch_dir.h"

namespace {

const std::regex reportForm("Runtime error ([0-9]{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n");

// The report at the end of the output, or empty.
std::string ReportPlace(const std::string& out, const std::string& number) {
    std::smatch match;
    size_t start = out.find("Runtime error ");
    if (start == std::string::npos) return "";
    std::string tail = out.substr(start);
    if (!std::regex_match(tail, match, reportForm) || match[1] != number) return "";
    return match[2];
}

struct StopCase {
    const char* mode;
    int exitCode;
    const char* before;  // standard output's text before the report
    bool otherFile;      // the other file's waiting text was written out
};
const StopCase stopCases[] = {
    {"stop", 2, "waiting text", true},
    {"stop-screen", 2, "waiting text", true},
    {"stop-here", 5, "", false},
    {"heap-full", 203, "", false},
    {"heap-release", 204, "", false},
};

TEST(StopTest, ErrorStopReportsNumberAndPlace) {
    std::string places[sizeof stopCases / sizeof stopCases[0]];
    int i = 0;
    for (const auto& c : stopCases) {
        ScratchDir dir;
        std::vector<std::string> args = {c.mode, dir.At("OTHER.TXT"), dir.At("MISSING.TXT")};
        RunResult first = RunProgram(RUNTIME_STOP_PROBE, args);
        RunResult second = RunProgram(RUNTIME_STOP_PROBE, args);
        char number[4];
        std::snprintf(number, sizeof number, "%03d", c.exitCode);
        EXPECT_EQ(first.exitCode, c.exitCode) << c.mode;
        std::string place = ReportPlace(first.out, number);
        EXPECT_NE(place, "") << c.mode << ": " << Escaped(first.out);
        EXPECT_EQ(first.out.substr(0, first.out.find("Runtime")), c.before) << c.mode;
        EXPECT_EQ(second.out, first.out) << c.mode << ": the same build names the same place";
        EXPECT_EQ(first.err, "") << c.mode;
        EXPECT_EQ(dir.Read("OTHER.TXT"), c.otherFile ? "half a line" : "") << c.mode;
        places[i++] = place;
    }
    // Each failure names its own place; the two stops in one function share none.
    for (int a = 0; a < i; ++a) {
        for (int b = a + 1; b < i; ++b) {
            if (a == 0 && b == 1) continue;  // the same call site in both modes
            EXPECT_NE(places[a], places[b]) << stopCases[a].mode << " and " << stopCases[b].mode;
        }
    }
}

TEST(StopTest, PlainEndWritesOutStandardOutput) {
    ScratchDir dir;
    RunResult piped = RunProgram(RUNTIME_STOP_PROBE, {"hello", "x"});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, "hello  3");
    RunOptions toFile;
    toFile.stdoutPath = dir.At("OUT.TXT");
    RunResult filed = RunProgram(RUNTIME_STOP_PROBE, {"hello"}, toFile);
    EXPECT_EQ(filed.exitCode, 0);
    EXPECT_EQ(dir.Read("OUT.TXT"), "hello  2");
}

// A failed write of standard output at the end is the error stop with its code.
struct FullCase {
    const char* what;
    const char* mode;
    std::string stdoutPath;  // empty: a file in the scratch directory
    int exitCode;
};
const FullCase fullCases[] = {
    {"full device", "hello", "/dev/full", 160},
    {"full disk", "end-limited", "", 101},
};

TEST(StopTest, FailedWriteAtTheEndIsNoSuccess) {
    for (const auto& c : fullCases) {
        ScratchDir dir;
        RunOptions options;
        options.stdoutPath = c.stdoutPath.empty() ? dir.At("OUT.TXT") : c.stdoutPath;
        RunResult r = RunProgram(RUNTIME_STOP_PROBE, {c.mode}, options);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        if (c.stdoutPath.empty()) {
            std::string written;
            for (int i = 0; i < 14; ++i) written += "0123456789";
            EXPECT_EQ(dir.Read("OUT.TXT"), written) << c.what << ": all that fits under the limit";
        }
    }
}

}  // namespace
