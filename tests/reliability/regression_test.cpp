// Regression cases for faults the reliability campaign found, each at the
// depth of its cause. The whole-run checks stay in the fault loop and the
// break tests; these are the small direct cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bounded_string.h"
#include "fault_report.h"
#include "program_run.h"
#include "scenarios.h"
#include "scratch_dir.h"

namespace {

// A text with no data pointer at all (an empty std::vector's data()) is an
// empty text: assignment and concatenation must not hand the null pointer to
// the C library (undefined even for 0 bytes; the sanitizer build catches it).
TEST(Regression, EmptyTextWithoutDataIsAssignedAndJoined) {
    WorkString s;
    Assign(s, Lit("abc"));
    Assign(s, Text{nullptr, 0});
    EXPECT_EQ(s.Length(), 0);
    Append(s, Text{nullptr, 0});
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(Str(Text{nullptr, 0}).Length(), 0);
    EXPECT_EQ(Joined(Text{nullptr, 0}, Lit("x")).Length(), 1);
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct FilesBbsFault {
    const char* name;
    std::string ops;       // KV_FAULT_OPS: the kind of operation that fails
    bool last;             // the last of them in a run, else the first
    int code;              // the exit code
};

// DESCFIND on the reliability scenario with one file operation failing (EIO).
// The first seek of FILES.BBS failing once wrote the entries over the old
// text from its first byte; the last write of FILES.BBS failing left it
// ending in half an entry line.
const FilesBbsFault FilesBbsFaults[] = {
    {"FirstSeekOfTheAppend", "lseek", false, 0},
    {"LastWriteOfTheClose", "write", true, 162},
};

class FilesBbsFaultTest : public ::testing::TestWithParam<FilesBbsFault> {};

void PrintTo(const FilesBbsFault& f, std::ostream* os) { *os << f.name; }

TEST_P(FilesBbsFaultTest, KeepsTheOldTextAndWholeLines) {
    const FilesBbsFault& fault = GetParam();
    ScratchDir dir;
    DescfindScene scene = MakeDescfindScene(dir, 30, 700);
    Launch launch;
    launch.program = DESCFIND_BIN;
    launch.argv0 = scene.argv0;
    launch.args = {scene.pattern};
    launch.workDir = scene.workDir;
    // FILES.BBS is the only regular file written, and the first one sought.
    launch.env = {"LD_PRELOAD=" + std::string(FAULT_SHIM), "KV_FAULT_OPS=" + fault.ops, "KV_FAULT_SCOPE=files",
                  "KV_FAULT_ERRNO=EIO", "KV_FAULT_REPORT=" + dir.At("report"),
                  AsanOptionsForPreload()};
    uint64_t at = 1;
    if (fault.last) {  // a run without a fault counts them
        Launch counting = launch;
        counting.env.push_back("KV_FAULT_AT=0");
        RunLaunch(counting);
        dir.Write("work/FILES.BBS", scene.oldFilesBbs);
        FaultReport report{};
        std::string bytes = dir.Read("report");
        ASSERT_EQ(bytes.size(), sizeof report);
        std::memcpy(&report, bytes.data(), sizeof report);
        at = report.seen;
    }
    launch.env.push_back("KV_FAULT_AT=" + std::to_string(at));
    Ending e = RunLaunch(launch);
    ASSERT_EQ(e.signal, 0) << "signal " << e.signal;
    EXPECT_EQ(e.exitCode, fault.code) << Escaped(e.out, MessageBytes);
    if (fault.code != 0) {
        EXPECT_EQ(ReportNumber(e.out, true), fault.code) << Escaped(e.out, MessageBytes);
    }
    std::string now = dir.Read("work/FILES.BBS");
    EXPECT_EQ(now.compare(0, scene.oldFilesBbs.size(), scene.oldFilesBbs), 0) << Escaped(now, 200);
    EXPECT_GT(now.size(), scene.oldFilesBbs.size()) << "the entries written before the fault stay";
    EXPECT_TRUE(EndsWith(now, "\r\n")) << Escaped(now.substr(now.size() > 80 ? now.size() - 80 : 0));
}

INSTANTIATE_TEST_SUITE_P(Regression, FilesBbsFaultTest, ::testing::ValuesIn(FilesBbsFaults),
                         [](const ::testing::TestParamInfo<FilesBbsFault>& info) { return std::string(info.param.name); });

}  // namespace
