// USERLIST: prints FirstText and SecondText of every record of the user
// file K-USERS.BBS, one line each, on standard output. Arguments are ignored.
#include "dos_errors.h"
#include "line_file.h"
#include "program.h"
#include "record_file.h"
#include "user_record.h"

namespace {

// What --help shows: Linux text for a Linux user.
const char* const SynopsisText =
    "Usage: userlist\n"
    "Lists the first two text fields of every record of K-USERS.BBS in the current\n"
    "directory, one line each, on standard output.\n"
    "  -h, --help show this text\n"
    "  --version  show the version\n";

// Standard error's words to a Linux user, besides the program's own text.
// Each is named for how it reaches standard error: a ...Warning is said
// as a warning (SayWarning), a ...Note is noted for the failure's line
// (NoteFailure).
const char* const ArgumentsIgnoredWarning = "arguments are ignored; the list is of K-USERS.BBS in the current directory";
const char* const ReadOnlyFileNote = "can be read, but not written: userlist opens it for reading and writing";

RecordFile UserFile;
// Standard output's buffer: a list to a file or a pipe reaches the host in
// blocks of some hundred lines, the most one write takes, not every 128
// bytes. On a terminal or another character device every line still goes
// out at its end.
char OutputArea[65535];

// Every record in file order, as long as the end test finds more; records
// appended while the list runs are listed too.
void ListUsers() {
    char line[WorkString::Capacity];
    while (!xAtEnd(UserFile)) {
        // Each record is looked at once, where the file's block holds it,
        // and its line built once: in the output buffer when it has room.
        const auto& record = *reinterpret_cast<const UserRecord*>(xReadRecordInPlace(UserFile));
        if (char* room = LineRoom(StandardOutput, WorkString::Capacity)) {
            EndLineInRoom(StandardOutput, UserLineBytes(record, room));
        } else {
            xWriteLine(StandardOutput, Text{line, UserLineBytes(record, line)});
        }
    }
    xCloseRecordFile(UserFile);
}

// The list names no file of its own: one that is asked for by path would
// otherwise pass unnoticed, and another directory's file be listed.
void SayIgnoredArguments() {
    if (ArgCount() > 0) SayWarning(Lit(""), Lit(ArgumentsIgnoredWarning));
}

// A file refused for writing that can be read (cat shows it) is named as
// such: the open asks for both.
void NoteReadOnlyUserFile(uint16_t failure) {
    if (failure != ErrorAccessDenied) return;
    int32_t handle = 0;
    if (DosOpen(Lit("K-USERS.BBS"), AccessReadOnly, handle) != 0) return;
    NoteFailure(HostNameOf(handle).View(), Lit(ReadOnlyFileNote), failure);
    DosClose(handle);
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, "userlist", SynopsisText);
    StartProgram(argc, argv, ConsoleUse::Plain);
    SetBuffer(StandardOutput, OutputArea, sizeof OutputArea);
    SayIgnoredArguments();
    BindName(UserFile, Lit("K-USERS.BBS"));
    OpenExisting(UserFile, UserRecordSize);  // the program answers a failure itself
    if (uint16_t failure = TakeIoError(); failure != 0) {
        WriteText(StandardOutput, Lit("Could not open K-USERS.BBS"));
        xEndLine(StandardOutput);
        NoteReadOnlyUserFile(failure);
        SayFailure(failure);
    } else {
        ListUsers();
    }
    EndProgram(0);
}
