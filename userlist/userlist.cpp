// USERLIST: prints FirstText and SecondText of every record of the user
// file K-USERS.BBS, one line each, on standard output. Arguments are ignored.
#include "line_file.h"
#include "program.h"
#include "record_file.h"
#include "user_line.h"
#include "user_record.h"

namespace {

// What --help shows: Linux text for a Linux user.
const char* const SynopsisText =
    "Usage: userlist\n"
    "Lists the first two text fields of every record of K-USERS.BBS in the current\n"
    "directory, one line each, on standard output.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

RecordFile UserFile;
UserRecord UserBuffer;
// Standard output's buffer: a list to a file or a pipe reaches the host in
// blocks of many lines, not every 128 bytes. On a terminal or another
// character device every line still goes out at its end.
char OutputArea[16384];

// Every record in file order, as long as the end test finds more; records
// appended while the list runs are listed too.
void ListUsers() {
    while (!xAtEnd(UserFile)) {
        xReadRecord(UserFile, &UserBuffer);
        WorkString line = UserLine(UserBuffer);
        WriteText(StandardOutput, line.View());
        xEndLine(StandardOutput);
    }
    xCloseRecordFile(UserFile);
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, "userlist", SynopsisText);
    StartProgram(argc, argv, ConsoleUse::Plain);
    SetBuffer(StandardOutput, OutputArea, sizeof OutputArea);
    BindName(UserFile, Lit("K-USERS.BBS"));
    OpenExisting(UserFile, UserRecordSize);  // the program answers a failure itself
    if (uint16_t failure = TakeIoError(); failure != 0) {
        WriteText(StandardOutput, Lit("Could not open K-USERS.BBS"));
        xEndLine(StandardOutput);
        SayFailure(failure);
    } else {
        ListUsers();
    }
    EndProgram(0);
}
