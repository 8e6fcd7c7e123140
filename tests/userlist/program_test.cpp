// USERLIST run end to end in a scratch directory: exact standard output
// bytes and exit codes for the user file's cases, redirection to a file and
// a standard output that refuses every byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "process_start.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "user_file_bytes.h"

namespace {

const std::string CouldNotOpen = "Could not open K-USERS.BBS\r\n";

enum class Setup { Missing, File, ReadOnly, Directory, LowerCaseName };

struct ListCase {
    const char* name;
    Setup setup;
    std::string file;
    std::vector<std::string> args;
    std::string out;        // the exact output, less an error report
    int exitCode;           // an error stop adds its report to the output
    std::string err = "";   // standard error, a pattern: the line that names a failure
};

// "userlist: K-USERS.BBS: <reason> (error N)" and a line end.
std::string UserFileFailure(const std::string& reason, int number) {
    return "userlist: K-USERS\\.BBS: " + reason + " \\(error " + std::to_string(number) + "\\)\n";
}

std::vector<ListCase> Cases() {
    std::string annLee = UserRecordBytes("Ann", "Lee");
    std::string wide = UserRecordBytes(std::string(50, 'a'), std::string(210, 'b'));
    std::string damaged = WithFirstLength(UserRecordBytes("Ann", "Lee", 'q'), 60);
    std::string raw = UserRecordBytes(std::string("\x1B[2J\x1A\xFF\r", 7), std::string("\x00\x9B", 2));
    return {
        {"Missing", Setup::Missing, "", {}, CouldNotOpen, 0, UserFileFailure("No such file or directory", 2)},
        {"ReadOnly", Setup::ReadOnly, annLee, {}, CouldNotOpen, 0,
         UserFileFailure("can be read, but not written: userlist opens it for reading and writing", 5)},
        {"Directory", Setup::Directory, "", {}, CouldNotOpen, 0, UserFileFailure("Is a directory", 5)},
        {"Empty", Setup::File, "", {}, "", 0},
        {"WholeRecordsInOrder", Setup::File, NumberedRecords(3), {}, NumberedLines(3), 0},
        // More output than the standard-output buffer holds many times over.
        {"ManyRecords", Setup::File, NumberedRecords(700), {}, NumberedLines(700), 0},
        {"ZeroRecord", Setup::File, std::string(512, '\0'), {}, ", \r\n", 0},
        {"CutAt255", Setup::File, wide, {}, std::string(50, 'a') + ", " + std::string(203, 'b') + "\r\n", 0},
        {"FirstLengthAbove50", Setup::File, damaged, {}, damaged.substr(1, 60) + ", Lee\r\n", 0},
        {"BytesGoOutUnchanged", Setup::File, raw, {}, raw.substr(1, 7) + ", " + std::string("\x00\x9B", 2) + "\r\n", 0},
        {"ArgumentsIgnored", Setup::File, NumberedRecords(2), {"/srv/board2/K-USERS.BBS", "/X", "*.*"},
         NumberedLines(2), 0, "userlist: warning: arguments are ignored; the list is of K-USERS\\.BBS in the current directory\n"},
        {"NameFoundInAnyCase", Setup::LowerCaseName, NumberedRecords(1), {}, NumberedLines(1), 0},
        {"PartialOnly", Setup::File, "x", {}, "", 100, UserFileFailure("ends in a partial record", 100)},
        {"PartialOneByte", Setup::File, NumberedRecords(2) + "x", {}, NumberedLines(2), 100,
         UserFileFailure("ends in a partial record", 100)},
        {"Partial511Bytes", Setup::File, NumberedRecords(3) + std::string(511, 'x'), {}, NumberedLines(3), 100,
         UserFileFailure("ends in a partial record", 100)},
    };
}

// "Runtime error NNN at XXXX:YYYY." CR LF, the place in upper-case hex.
bool IsReport(const std::string& text, int number) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", number);
    std::string head = std::string("Runtime error ") + digits + " at ";
    if (text.size() != head.size() + 12 || text.compare(0, head.size(), head) != 0) return false;
    std::string place = text.substr(head.size(), 9);
    for (size_t i = 0; i < place.size(); ++i) {
        char c = place[i];
        bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
        if (i == 4 ? c != ':' : !hex) return false;
    }
    return text.compare(head.size() + 9, 3, ".\r\n") == 0;
}

void Prepare(const ScratchDir& dir, const ListCase& c) {
    switch (c.setup) {
        case Setup::Missing: break;
        case Setup::File: dir.Write("K-USERS.BBS", c.file); break;
        case Setup::LowerCaseName: dir.Write("k-users.bbs", c.file); break;
        case Setup::ReadOnly:
            dir.Write("K-USERS.BBS", c.file);
            chmod(dir.At("K-USERS.BBS").c_str(), 0444);  // refused even to root
            break;
        case Setup::Directory: dir.Write("K-USERS.BBS/INSIDE", ""); break;
    }
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ListTest, ListsTheUserFile) {
    const ListCase& c = GetParam();
    ScratchDir dir;
    Prepare(dir, c);
    Launch options;
    options.workDir = dir.path;
    Ending r = RunProgram(USERLIST_BIN, c.args, options);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << Escaped(r.err);
    if (c.exitCode == 0) {
        EXPECT_EQ(r.out, c.out) << Escaped(r.out);
    } else {
        ASSERT_GE(r.out.size(), c.out.size());
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << Escaped(r.out);
        EXPECT_TRUE(IsReport(r.out.substr(c.out.size()), c.exitCode)) << Escaped(r.out);
    }
    if (c.setup != Setup::Missing && c.setup != Setup::Directory) {
        EXPECT_EQ(dir.Read(c.setup == Setup::LowerCaseName ? "k-users.bbs" : "K-USERS.BBS"), c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(UserFiles, ListTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Another user's file that this user may read (cat shows it) but not write:
// the line says that the file is opened for reading and writing, not only
// "Permission denied". Run as nobody, which only root can arrange.
TEST(ListAsAnotherUser, ReadableFileIsNamedAsSuch) {
    if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    if (!RunsAsUser(USERLIST_BIN, 65534, 65534)) GTEST_SKIP() << "user 65534 cannot run the program on this host";
    ScratchDir dir;
    dir.Write("K-USERS.BBS", NumberedRecords(1));
    chmod(dir.path.c_str(), 0755);
    chmod(dir.At("K-USERS.BBS").c_str(), 0644);
    Launch options;
    options.workDir = dir.path;
    options.argv0 = "setpriv";
    Ending r = RunProgram("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", USERLIST_BIN}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, CouldNotOpen);
    EXPECT_EQ(r.err, "userlist: K-USERS.BBS: can be read, but not written: userlist opens it for reading and writing "
                     "(error 5)\n");
}

// Standard output redirected to a file: the same lines with CR LF, and the
// error report after them in the same file.
TEST(ListRedirected, ToAFile) {
    struct Case {
        const char* name;
        std::string file;
        std::string lines;
        int exitCode;
    } cases[] = {
        {"whole", NumberedRecords(40), NumberedLines(40), 0},
        {"partial", NumberedRecords(40) + "tail", NumberedLines(40), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.Write("K-USERS.BBS", c.file);
        Launch options;
        options.workDir = dir.path;
        options.stdoutPath = dir.At("LIST.TXT");
        Ending r = RunProgram(USERLIST_BIN, {}, options);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        std::string written = dir.Read("LIST.TXT");
        ASSERT_GE(written.size(), c.lines.size());
        EXPECT_EQ(written.substr(0, c.lines.size()), c.lines);
        std::string rest = written.substr(c.lines.size());
        EXPECT_TRUE(c.exitCode == 0 ? rest.empty() : IsReport(rest, c.exitCode)) << Escaped(rest);
    }
}

// A standard output that takes no byte (a full character device): the
// first line's write fails and the automatic check stops the program with
// the write fault, also when the open failed and only the message is due.
TEST(ListRedirected, ToAFullDeviceStops) {
    struct stat info;
    if (stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full here";
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "listing" : "message");
        ScratchDir dir;
        if (withFile) dir.Write("K-USERS.BBS", NumberedRecords(3));
        Launch options;
        options.workDir = dir.path;
        options.stdoutPath = "/dev/full";
        Ending r = RunProgram(USERLIST_BIN, {}, options);
        EXPECT_EQ(r.exitCode, 160);
        EXPECT_EQ(r.out, "");
        // The message never got out: the stop is what standard error names.
        EXPECT_EQ(r.err, "userlist: standard output: No space left on device (error 160)\n");
    }
}

// A reader that is gone (`userlist | head -1`): the write fails with the
// broken pipe and ends the program with its code, quietly, as Linux tools do.
TEST(ListRedirected, ToAClosedPipeStops) {
    ScratchDir dir;
    dir.Write("K-USERS.BBS", NumberedRecords(3));
    int out[2], err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    close(out[0]);
    pid_t pid = StartProcess(
        ProcessSetup{.launch = {.program = USERLIST_BIN, .workDir = dir.path}, .output = out[1], .error = err[1]});
    close(out[1]);
    close(err[1]);
    std::string said;
    char chunk[256];
    for (ssize_t n; (n = read(err[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 109) << status;
    EXPECT_EQ(said, "") << Escaped(said);
}

// The same through the shell, with more lines than the pipe holds.
TEST(ListRedirected, IntoHeadIsQuiet) {
    ScratchDir dir;
    dir.Write("K-USERS.BBS", NumberedRecords(5000));
    Launch options;
    options.workDir = dir.path;
    Ending r = RunProgram("/bin/bash", {"-c", "set -o pipefail; \"$0\" | head -1", USERLIST_BIN}, options);
    EXPECT_EQ(r.exitCode, 109);
    EXPECT_EQ(r.out, NumberedLines(1));
    EXPECT_EQ(r.err, "") << Escaped(r.err);
}

}  // namespace
