// Counted fault injection over whole runs: each program runs on a real
// scenario once without a fault to count its file operations, then once for
// every operation N with the Nth made to fail, for each of four host errors.
// Every run must end as the programs define it: no signal, no sanitizer
// report, either a normal end (exit code 0, the program's own message where
// it has one) or the error report "Runtime error NNN at XXXX:YYYY." with NNN
// as exit code and NNN the DOS code of the host error; FILES.BBS keeps all it
// held and ends in a whole line; a terminal keeps its settings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "command_recorder.h"
#include "faketime.h"
#include "fault_report.h"
#include "program_run.h"
#include "scenarios.h"
#include "scratch_dir.h"

namespace {

struct HostError {
    const char* name;
    std::set<int> codes;  // the error numbers it may end with
};

// ENOSPC is a short write (101) for a disk file, a write fault (160) elsewhere.
const HostError HostErrors[] = {
    {"ENOSPC", {101, 160}},
    {"EACCES", {5}},
    {"EIO", {162}},
    {"ENOENT", {2}},
};

struct FaultRun {
    Ending ending;
    FaultReport report;
};

FaultReport ReadReport(const std::string& path) {
    FaultReport report{};
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        if (read(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) report = FaultReport{};
        close(fd);
    }
    return report;
}

// How the loop faults a program: which host errors, what else the shim is
// told (KV_FAULT_OPS, KV_FAULT_STICKY, KV_FAULT_SCOPE), what else is preloaded.
struct LoopSettings {
    std::vector<HostError> errors{std::begin(HostErrors), std::end(HostErrors)};
    std::vector<std::string> shimEnv;
    std::string otherPreload;
};

// On a terminal, the lines that name a failure on standard error show after
// the program's own text: they go back to standard error, so the judges
// read what the program wrote.
void SeparateDiagnostics(const Launch& launch, Ending& ending) {
    const std::string& started = launch.argv0.empty() ? launch.program : launch.argv0;
    std::string head = started.substr(started.rfind('/') + 1) + ": ";
    std::string& out = ending.out;
    for (;;) {
        size_t at = out.rfind(head);
        if (at == std::string::npos || (at > 0 && out[at - 1] != '\n') || out.back() != '\n' ||
            out.find('\n', at) != out.size() - 1)
            return;
        ending.err.insert(0, out.substr(at));
        out.erase(at);
    }
}

FaultRun RunFaulted(Launch launch, uint64_t at, const char* error, const std::string& reportPath,
                    const LoopSettings& settings) {
    const std::string& otherPreload = settings.otherPreload;
    launch.env.insert(launch.env.end(), settings.shimEnv.begin(), settings.shimEnv.end());
    std::string preload = std::string(FAULT_SHIM) + (otherPreload.empty() ? "" : ":" + otherPreload);
    launch.env.push_back("LD_PRELOAD=" + preload);
    launch.env.push_back("KV_FAULT_AT=" + std::to_string(at));
    launch.env.push_back(std::string("KV_FAULT_ERRNO=") + error);
    launch.env.push_back("KV_FAULT_REPORT=" + reportPath);
    // The shim stands before a sanitized build's runtime in the load order.
    launch.env.push_back(AsanOptionsForPreload());
    unlink(reportPath.c_str());
    FaultRun run;
    run.ending = RunLaunch(launch);
    // Output redirected to a file is judged as output shown.
    if (!launch.stdoutPath.empty()) run.ending.out = FileBytes(launch.stdoutPath);
    if (launch.terminal) SeparateDiagnostics(launch, run.ending);
    run.report = ReadReport(reportPath);
    return run;
}

// What is wrong with an ending in general, or "" when nothing is.
// `ownCode` is an error number the run ends with by itself (0: none).
std::string CommonProblem(const FaultRun& run, const HostError& error, bool reportMustEnd, int ownCode = 0) {
    const Ending& e = run.ending;
    if (e.timedOut) return "did not end in time";
    if (e.signal != 0) return "ended by signal " + std::to_string(e.signal);
    if (HasSanitizerReport(e.out + e.err)) return "sanitizer report: " + Escaped(e.err.empty() ? e.out : e.err, MessageBytes);
    if (!e.terminalKept) return "terminal settings changed";
    if (e.exitCode == 255) return "exit code 255 without a break";
    if (e.exitCode == 0) return "";
    int number = ReportNumber(e.out, reportMustEnd);
    if (number < 0) return "exit code " + std::to_string(e.exitCode) + " without the error report: " + Escaped(e.out, MessageBytes);
    if (number != e.exitCode) return "report number " + std::to_string(number) + " but exit code " + std::to_string(e.exitCode);
    if (error.codes.count(number) == 0 && number != ownCode) return "error number " + std::to_string(number) + " for " + error.name;
    return "";
}

struct LoopFigures {
    uint64_t points = 0;        // file operations of the run without a fault
    int runs = 0;               // faulted runs
    int correct = 0;            // of them, ended as defined
    std::vector<std::string> problems;
};

// Runs the loop: prepare() lays out the scenario afresh before every run,
// judge() names what is wrong with one ending ("" when it is right).
LoopFigures FaultLoop(const std::function<Launch()>& prepare,
                      const std::function<std::string(const FaultRun&, const HostError&)>& judge,
                      const std::string& reportPath, const LoopSettings& settings = {}) {
    LoopFigures figures;
    FaultRun clean = RunFaulted(prepare(), 0, "EIO", reportPath, settings);
    figures.points = clean.report.seen;
    std::string cleanProblem = judge(clean, HostErrors[0]);
    if (!cleanProblem.empty()) figures.problems.push_back("without a fault: " + cleanProblem);
    for (const HostError& error : settings.errors) {
        for (uint64_t at = 1; at < 100000; ++at) {
            FaultRun run = RunFaulted(prepare(), at, error.name, reportPath, settings);
            if (run.report.failedAt == 0) break;  // no operation left to fail
            figures.runs++;
            std::string problem = judge(run, error);
            if (problem.empty()) {
                figures.correct++;
            } else if (figures.problems.size() < 12) {
                figures.problems.push_back(std::string(error.name) + " at operation " + std::to_string(at) + " (" +
                                           run.report.failedOp + " " + run.report.detail + "): " + problem);
            }
        }
    }
    return figures;
}

void ExpectAllCorrect(const std::string& program, const LoopFigures& figures) {
    std::printf("%s: %llu fault points, %d faulted runs, %d ended correctly\n",
                program.c_str(), static_cast<unsigned long long>(figures.points), figures.runs, figures.correct);
    EXPECT_GT(figures.points, 0u) << "the shim saw no file operation";
    std::string all;
    for (const std::string& p : figures.problems) all += "  " + p + "\n";
    EXPECT_TRUE(figures.problems.empty() && figures.correct == figures.runs) << all;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// FILES.BBS as the run finds it: its old bytes (none: no file) and the part
// of them an append keeps (the text before a Ctrl-Z near the end).
struct DescfindVariant {
    const char* name;
    bool exists;
    std::string oldBytes;
    std::string kept;
    LoopSettings settings;
};

const std::string OldEntries = "OLD.ZIP      An entry from an earlier run\r\n             with its continuation\r\n";

LoopSettings DiskFullFromNthWrite() {
    LoopSettings settings;
    settings.errors = {HostErrors[0]};
    settings.shimEnv = {"KV_FAULT_OPS=write", "KV_FAULT_STICKY=1", "KV_FAULT_SCOPE=files"};
    return settings;
}

const DescfindVariant DescfindVariants[] = {
    {"Appending", true, OldEntries, OldEntries, {}},
    {"AppendingBehindCtrlZ", true, OldEntries + "\x1A\x1A\x1A", OldEntries, {}},
    {"Creating", false, "", "", {}},
    {"AppendingToAFullDisk", true, OldEntries, OldEntries, DiskFullFromNthWrite()},
};

class DescfindFaultLoop : public ::testing::TestWithParam<DescfindVariant> {};

void PrintTo(const DescfindVariant& v, std::ostream* os) { *os << v.name; }

TEST_P(DescfindFaultLoop, EndsAsDefinedAndKeepsFilesBbs) {
    const DescfindVariant& variant = GetParam();
    ScratchDir dir;
    DescfindScene scene = MakeDescfindScene(dir, 30, 700);
    auto prepare = [&]() {
        if (variant.exists) {
            dir.Write("work/FILES.BBS", variant.oldBytes);
        } else {
            unlink(dir.At("work/FILES.BBS").c_str());
        }
        Launch launch;
        launch.program = DESCFIND_BIN;
        launch.argv0 = scene.argv0;
        launch.args = {scene.pattern};
        launch.workDir = scene.workDir;
        launch.terminal = true;
        return launch;
    };
    FaultRun clean = RunFaulted(prepare(), 0, "EIO", dir.At("report"), variant.settings);
    ASSERT_TRUE(clean.ending.signal == 0 && clean.ending.exitCode == 0) << Escaped(clean.ending.out, MessageBytes);
    const std::string full = dir.Read("work/FILES.BBS");
    ASSERT_GT(full.size(), variant.kept.size() + 1024) << "the run writes more than one buffer";
    ASSERT_EQ(full.compare(0, variant.kept.size(), variant.kept), 0) << Escaped(full, MessageBytes);
    const size_t skippedLists = Count(clean.ending.out, "Unable to open input file");

    auto judge = [&](const FaultRun& run, const HostError& error) -> std::string {
        std::string problem = CommonProblem(run, error, false);
        if (!problem.empty()) return problem;
        const bool exists = access(dir.At("work/FILES.BBS").c_str(), F_OK) == 0;
        const std::string now = dir.Read("work/FILES.BBS");
        const std::string& out = run.ending.out;
        // Only a host answer "no such file" for FILES.BBS itself lets it be created anew.
        bool created = out.find("Creating FILES.BBS") != std::string::npos;
        bool hostSaidMissing = std::strcmp(run.report.failedOp, "open") == 0 && error.codes.count(2) != 0 &&
                               EndsWith(run.report.detail, "FILES.BBS");
        if (created && variant.exists && !hostSaidMissing) return "FILES.BBS created anew";
        bool refused = out.find("Unable to write to FILES.BBS") != std::string::npos ||
                       out.find("Unable to open config file") != std::string::npos ||
                       out.find("No files to find") != std::string::npos;
        if (refused) {
            if (exists != variant.exists || (exists && now != variant.oldBytes))
                return "FILES.BBS changed although it was not opened: " + Escaped(now, 200);
            return "";
        }
        const std::string& old = created ? std::string() : variant.kept;
        if (now.compare(0, old.size(), old) != 0) return "FILES.BBS lost its old text: " + Escaped(now, 200);
        if (!now.empty() && !EndsWith(now, "\r\n"))
            return "FILES.BBS ends in a partial line: ..." + Escaped(now.substr(now.size() > 80 ? now.size() - 80 : 0));
        // A failed directory read ends the scan with the names gathered so far.
        bool listSkipped = Count(out, "Unable to open input file") > skippedLists ||
                           std::strcmp(run.report.failedOp, "dir") == 0;
        bool sameStart = created == !variant.exists;
        // A failed Ctrl-Z cut is not reported: the new text then follows the old bytes whole.
        std::string uncut = variant.oldBytes + full.substr(variant.kept.size());
        bool uncutStart = !created && variant.oldBytes != variant.kept && now.compare(0, variant.oldBytes.size(), variant.oldBytes) == 0;
        const std::string& expected = uncutStart ? uncut : full;
        if (sameStart && !listSkipped && expected.compare(0, now.size(), now) != 0)
            return "FILES.BBS holds text a run without a fault does not write: " + Escaped(now, 300);
        if (run.ending.exitCode == 0 && sameStart && !listSkipped && now != expected)
            return "ended with 0 but FILES.BBS is incomplete";
        return "";
    };
    LoopFigures figures = FaultLoop(prepare, judge, dir.At("report"), variant.settings);
    ExpectAllCorrect(std::string("DESCFIND ") + variant.name, figures);
}

INSTANTIATE_TEST_SUITE_P(Reliability, DescfindFaultLoop, ::testing::ValuesIn(DescfindVariants),
                         [](const ::testing::TestParamInfo<DescfindVariant>& info) { return std::string(info.param.name); });

// The user file: whole records only, or with a partial record after them,
// at which the listing stops with error 100.
struct UserFileVariant {
    const char* name;
    int records;
    int partialBytes;
    bool terminal;  // standard output a terminal, else a file
};

const UserFileVariant UserFileVariants[] = {
    {"WholeRecords", 6, 0, false},
    {"PartialRecordAtTheEnd", 6, 200, false},
    {"WholeRecordsOnATerminal", 6, 0, true},
};

class UserlistFaultLoop : public ::testing::TestWithParam<UserFileVariant> {};

void PrintTo(const UserFileVariant& v, std::ostream* os) { *os << v.name; }

TEST_P(UserlistFaultLoop, EndsAsDefined) {
    const UserFileVariant& variant = GetParam();
    ScratchDir dir;
    std::string workDir = MakeUserFile(dir, variant.records);
    if (variant.partialBytes > 0) {
        dir.Write("work/K-USERS.BBS", dir.Read("work/K-USERS.BBS") + std::string(static_cast<size_t>(variant.partialBytes), 'x'));
    }
    std::string listing;
    for (int k = 0; k < variant.records; k++) listing += UserFileLine(k) + "\r\n";
    const int ownCode = variant.partialBytes > 0 ? 100 : 0;
    auto prepare = [&]() {
        Launch launch;
        launch.program = USERLIST_BIN;
        launch.workDir = workDir;
        launch.terminal = variant.terminal;
        if (!variant.terminal) launch.stdoutPath = dir.At("out.txt");
        return launch;
    };
    auto judge = [&](const FaultRun& run, const HostError& error) -> std::string {
        const std::string& out = run.ending.out;
        // The report of the run's own error 100 is lost only when its own write fails.
        bool reportWriteFailed = ownCode != 0 && run.ending.signal == 0 && run.ending.exitCode == ownCode && out == listing &&
                                 std::strcmp(run.report.failedOp, "write") == 0 && std::strcmp(run.report.detail, "handle 1") == 0;
        if (reportWriteFailed) return "";
        std::string problem = CommonProblem(run, error, true, ownCode);
        if (!problem.empty()) return problem;
        if (run.ending.exitCode == 0) {
            if ((ownCode == 0 && out == listing) || out == "Could not open K-USERS.BBS\r\n") return "";
            return "ended with 0 but printed: " + Escaped(out, MessageBytes);
        }
        size_t report = out.rfind("Runtime error ");
        std::string before = out.substr(0, report);
        if (listing.compare(0, before.size(), before) != 0) return "text before the report is not the listing's start: " + Escaped(out, MessageBytes);
        return "";
    };
    LoopFigures figures = FaultLoop(prepare, judge, dir.At("report"));
    ExpectAllCorrect(std::string("USERLIST ") + variant.name, figures);
}

INSTANTIATE_TEST_SUITE_P(Reliability, UserlistFaultLoop, ::testing::ValuesIn(UserFileVariants),
                         [](const ::testing::TestParamInfo<UserFileVariant>& info) { return std::string(info.param.name); });

// ATCLOCK waits for a time; the faked clock stands at it (the command starts
// after the first cycle), or the time never comes and Escape ends the wait.
struct AtclockVariant {
    const char* name;
    const char* time;
    bool escape;
    LoopSettings settings;
};

// A failed read of the terminal is the end of key input, as at a hang-up, so
// the run with Escape fails every operation but the key reads.
LoopSettings AllButKeyReads() {
    LoopSettings settings;
    settings.otherPreload = FaketimeLibrary();
    settings.shimEnv = {"KV_FAULT_OPS=open,write,lseek,close,ftruncate,fstat,dir"};
    return settings;
}

LoopSettings WithFakedClock() {
    LoopSettings settings;
    settings.otherPreload = FaketimeLibrary();
    return settings;
}

const AtclockVariant AtclockVariants[] = {
    {"StartsTheCommand", "03:00", false, WithFakedClock()},
    {"EndsOnEscape", "99:99", true, AllButKeyReads()},
};

class AtclockFaultLoop : public ::testing::TestWithParam<AtclockVariant> {};

void PrintTo(const AtclockVariant& v, std::ostream* os) { *os << v.name; }

TEST_P(AtclockFaultLoop, EndsAsDefined) {
    const AtclockVariant& variant = GetParam();
    if (FaketimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    ScratchDir dir;
    std::string recorder = WriteRecorder(dir);
    auto prepare = [&]() {
        unlink(dir.At("args").c_str());
        Launch launch;
        launch.program = ATCLOCK_BIN;
        launch.args = {variant.time, "ECHO", "HELLO"};
        launch.workDir = dir.path;
        launch.terminal = true;
        launch.env = {"TZ=UTC", "FAKETIME=2026-01-01 03:00:00", "COMSPEC=" + recorder};
        launch.timeoutMs = 10000;
        if (variant.escape) {
            // Escape while the program waits (a failed screen write may hide any text to wait for).
            launch.steps = {RunStep{.when = "", .asleep = true, .send = "\x1B"}};
        }
        return launch;
    };
    auto judge = [&](const FaultRun& run, const HostError& error) -> std::string {
        std::string problem = CommonProblem(run, error, false);
        if (!problem.empty()) return problem;
        if (run.ending.exitCode != 0) return "exit code " + std::to_string(run.ending.exitCode);
        std::string args = dir.Read("args");
        if (variant.escape && !args.empty()) return "the command started after Escape";
        if (!variant.escape && args != "/C\nECHO\nHELLO\n") return "the command interpreter got: " + Escaped(args);
        return "";
    };
    LoopFigures figures = FaultLoop(prepare, judge, dir.At("report"), variant.settings);
    ExpectAllCorrect(std::string("ATCLOCK ") + variant.name, figures);
}

INSTANTIATE_TEST_SUITE_P(Reliability, AtclockFaultLoop, ::testing::ValuesIn(AtclockVariants),
                         [](const ::testing::TestParamInfo<AtclockVariant>& info) { return std::string(info.param.name); });

}  // namespace
