// The error stop and the program end, seen from outside: exit code, the
// report's exact form and place, standard output's waiting text before the
// report, the other files' waiting text written out, and a failed write at
// the end never passing as success.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_dir.h"

namespace {

bool IsUpperHex(const std::string& s) {
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// The place of the report "Runtime error NNN at XXXX:YYYY." CR LF that ends
// the output, or empty when the output does not end with it.
std::string ReportPlace(const std::string& out, const std::string& number) {
    size_t start = out.find("Runtime error ");
    if (start == std::string::npos) return "";
    std::string report = out.substr(start);
    std::string head = "Runtime error " + number + " at ";
    if (report.size() != head.size() + 12 || report.compare(0, head.size(), head) != 0) return "";
    std::string place = report.substr(head.size(), 9);
    if (place[4] != ':' || !IsUpperHex(place.substr(0, 4)) || !IsUpperHex(place.substr(5, 4))) return "";
    return report.substr(head.size() + 9) == ".\r\n" ? place : "";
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
        Ending first = RunProgram(RUNTIME_STOP_PROBE, args);
        Ending second = RunProgram(RUNTIME_STOP_PROBE, args);
        char number[4];
        std::snprintf(number, sizeof number, "%03d", c.exitCode);
        EXPECT_EQ(first.exitCode, c.exitCode) << c.mode;
        std::string place = ReportPlace(first.out, number);
        EXPECT_NE(place, "") << c.mode << ": " << Escaped(first.out);
        EXPECT_EQ(first.out.substr(0, first.out.find("Runtime")), c.before) << c.mode;
        EXPECT_EQ(second.out, first.out) << c.mode << ": the same build names the same place";
        // Standard error names the failure in one line: "<program>: <object>: <reason> (error N)".
        EXPECT_TRUE(std::regex_match(first.err, std::regex("[^:\n]+: [^\n]+: [^\n]+ \\(error " +
                                                            std::to_string(c.exitCode) + "\\)\n")))
            << c.mode << ": " << Escaped(first.err);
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
    Ending piped = RunProgram(RUNTIME_STOP_PROBE, {"hello", "x"});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, "hello  3");
    Launch toFile;
    toFile.stdoutPath = dir.At("OUT.TXT");
    Ending filed = RunProgram(RUNTIME_STOP_PROBE, {"hello"}, toFile);
    EXPECT_EQ(filed.exitCode, 0);
    EXPECT_EQ(dir.Read("OUT.TXT"), "hello  2");
}

// A failed write of standard output at the end is the error stop with its
// code: on a full device, over a file size limit, and on a full small file
// system (mounted in a private namespace where the host allows it).
enum class FullBy { Device, SizeLimit, SmallDisk };
struct FullCase {
    const char* what;
    FullBy fullBy;
    std::vector<std::string> args;
    int exitCode;
    size_t fileBytes;
};
const FullCase fullCases[] = {
    {"full device", FullBy::Device, {"hello"}, 160, 0},
    {"the close's write crosses the size limit", FullBy::SizeLimit, {"write", "150", "140"}, 101, 140},
    {"the close's write finds the disk full", FullBy::SmallDisk, {"write", "4146"}, 101, 4096},
    {"all fits", FullBy::SmallDisk, {"write", "4096"}, 0, 4096},
};

constexpr int Skipped = 77;

// Runs the probe with standard output to a file on a one-page file system,
// mounted on the directory in a mount namespace of the run's own, where the
// host allows it (else Skipped); the exit code is the probe's.
int RunOnSmallDisk(const std::vector<std::string>& args, const std::string& directory, size_t& fileBytes) {
    std::vector<std::string> unshareArgs = {
        "--mount", "/bin/sh", "-c",
        "mount -t tmpfs -o size=4096 tmpfs \"$1\" || exit; out=\"$1/OUT.TXT\"; shift; "
        "\"$@\" > \"$out\"; code=$?; wc -c < \"$out\"; exit $code",
        "sh", directory, RUNTIME_STOP_PROBE};
    unshareArgs.insert(unshareArgs.end(), args.begin(), args.end());
    Ending run = RunProgram("/usr/bin/unshare", unshareArgs);
    if (run.out.empty()) return Skipped;  // the size comes only from a run on the small disk
    fileBytes = std::stoul(run.out);
    return run.exitCode;
}

TEST(StopTest, FailedWriteAtTheEndIsNoSuccess) {
    for (const auto& c : fullCases) {
        ScratchDir dir;
        int exitCode = 0;
        size_t fileBytes = 0;
        if (c.fullBy == FullBy::SmallDisk) {
            std::string directory = dir.At("small");
            mkdir(directory.c_str(), 0755);
            exitCode = RunOnSmallDisk(c.args, directory, fileBytes);
            if (exitCode == Skipped) {
                std::printf("passed over (no private mount here): %s\n", c.what);
                continue;
            }
        } else {
            Launch options;
            options.stdoutPath = c.fullBy == FullBy::Device ? "/dev/full" : dir.At("OUT.TXT");
            exitCode = RunProgram(RUNTIME_STOP_PROBE, c.args, options).exitCode;
            fileBytes = dir.Read("OUT.TXT").size();
        }
        EXPECT_EQ(exitCode, c.exitCode) << c.what;
        EXPECT_EQ(fileBytes, c.fileBytes) << c.what;
    }
}

}  // namespace
