// DESCFIND: builds a file-description list for a directory. Every file that
// matches the path with a wildcard is looked up in the file lists named in
// the configuration file beside the program, in the order of that file; each
// name found is appended with the description of the first list that holds
// it to FILES.BBS in the current directory.
#include "bounded_string.h"
#include "config_fields.h"
#include "dos_errors.h"
#include "heap.h"
#include "line_file.h"
#include "match_list.h"
#include "name_index.h"
#include "name_table.h"
#include "numbers.h"
#include "platform.h"
#include "program.h"
#include "progress_text.h"

namespace {

// ---- the program's own texts -------------------------------------------------

constexpr uint8_t PlainAttribute = 0x07;   // light grey on black
constexpr uint8_t BannerAttribute = 0x70;  // black on light grey
constexpr int BannerInnerWidth = 77;       // between the two box sides

const char* const BannerText = "     Filelist description searcher 1.20  -  Kelvane BBS utilities";

const char* const UsageLines[] = {
    "This program will read all files specified in a directory and search the",
    "for descriptions in the filelists specified in DESCFIND.CFG",
    "\nSyntax: DESCFIND path+wildcard",
    "        DESCFIND C:\\KELVANE\\DOWNLOAD\\*.*",
    "        DESCFIND C:\\KELVANE\\DOWNLOAD\\*.GIF",
};

// What --help shows: Linux text for a Linux user.
const char* const SynopsisText =
    "Usage: descfind 'PATH/WILDCARD'\n"
    "Appends the description of every file that matches the wildcard, taken from\n"
    "the file lists named in descfind.cfg beside the program, to FILES.BBS in the\n"
    "current directory. Quote the wildcard: descfind '/srv/files/*.*'\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Standard error's words to a Linux user, besides the program's own texts.
const char* const ExpandedWildcardHint = " arguments is used; quote a wildcard so the shell does not expand it: descfind '*.*'";
const char* const LineFeedWarning = "lines end in LF alone, so the file reads as one line; convert it: sed -i 's/\\r*$/\\r/' ";
const char* const KeyboardAbortNote = "a key or waiting input ended the run early";

const char* const NoConfigMessage = "Unable to open config file";
const char* const NoFilesMessage = "No files to find";
const char* const NoFilesBbsMessage = "Unable to write to FILES.BBS";
const char* const NoListMessage = "Unable to open input file";
const char* const CreatingMessage = "\r\nCreating FILES.BBS";
const char* const AppendingMessage = "\r\nAppending to FILES.BBS";
const char* const LinesProcessedText = "\r\nLines processed: ";
const char* const HeaderText = " - DescFind : ";
const char* const KeyboardAbortMessage = "\r\n\nKeyboard abort";

// ---- run state ---------------------------------------------------------------

constexpr uint16_t FileBufferSize = 1024;
constexpr uint16_t ListBufferSize = 32768;

NameTable Names;
LineFile ConfigFile;
LineFile FilesBbs;
LineFile ListFile;
char ConfigBuffer[FileBufferSize];
char FilesBbsBuffer[FileBufferSize];

// ---- console -----------------------------------------------------------------

// A console line with the automatic check.
void WriteLine(const char* text) {
    WriteText(StandardOutput, Lit(text));
    xEndLine(StandardOutput);
}

// A message of the program's own for a failure, named on standard error too.
[[noreturn]] void EndWithMessage(const char* text, uint16_t failure) {
    WriteLine(text);
    ReportFailure(failure);
    EndProgram(0);
}

// The banner and usage lines run without the automatic check.
void WriteUncheckedLine(Text text) {
    WriteText(StandardOutput, text);
    EndLine(StandardOutput);
}

WorkString BoxLine(char left, char fill, char right) {
    WorkString line;
    line.Clear();
    AppendChar(line, left);
    for (int i = 0; i < BannerInnerWidth; ++i) AppendChar(line, fill);
    AppendChar(line, right);
    return line;
}

void ShowBanner() {
    SetTextAttribute(PlainAttribute);
    ClearScreen();
    SetTextAttribute(BannerAttribute);
    WriteUncheckedLine(BoxLine('\xD5', '\xCD', '\xB8').View());
    WorkString middle = BoxLine('\xB3', ' ', '\xB3');
    MoveBytes(BannerText, middle.chars + 1, static_cast<uint16_t>(Lit(BannerText).length));
    WriteUncheckedLine(middle.View());
    WorkString bottom = BoxLine('\xD4', '\xCD', '\xBE');
    AppendChar(bottom, '\n');  // one empty line below the box
    WriteUncheckedLine(bottom.View());
    SetTextAttribute(PlainAttribute);
}

void ShowUsage() {
    for (const char* line : UsageLines) WriteUncheckedLine(Lit(line));
}

// ---- files -------------------------------------------------------------------

// The name rule drops the last three characters of the program's own path:
// the "EXE" of DESCFIND.EXE. Argument 0 always ends in an extension (the
// platform adds ".EXE" to a name without one); a shorter extension than
// three characters loses characters of the name itself, as the rule says.
constexpr uint8_t ProgramExtensionLength = 3;

// The program's own path less its last three characters, plus "CFG".
WorkString ConfigFileName() {
    WorkString name = Arg(0);
    name.length = name.length < ProgramExtensionLength ? 0 : static_cast<uint8_t>(name.length - ProgramExtensionLength);
    Append(name, "CFG");
    return name;
}

// Opened without the automatic check: the program answers a failure itself.
// Returns the failure's code, 0 when the file is open.
uint16_t OpenConfigFile() {
    BindName(ConfigFile, ConfigFileName().View());
    SetBuffer(ConfigFile, ConfigBuffer, FileBufferSize);
    OpenForReading(ConfigFile);
    return TakeIoError();
}

enum class FilesBbsOpening { Appending, Creating, Refused };

struct FilesBbsOpened {
    FilesBbsOpening how;
    uint16_t failure;  // the code that refused it
};

// Appends to FILES.BBS, or creates it only when it does not exist: a file
// that exists but cannot be opened for writing is never emptied. The file
// stays locked until its close, so a second run at the same time waits and
// the blocks of two runs never mix; when both find no file, one creates it
// and the other appends.
FilesBbsOpened OpenFilesBbs() {
    BindName(FilesBbs, Lit("FILES.BBS"));
    SetBuffer(FilesBbs, FilesBbsBuffer, FileBufferSize);
    LockWhileOpen(FilesBbs);
    OpenForAppending(FilesBbs);
    uint16_t code = TakeIoError();
    if (code == 0) return {FilesBbsOpening::Appending, 0};
    if (code != ErrorFileNotFound) return {FilesBbsOpening::Refused, code};
    CreateNewForWriting(FilesBbs);
    code = TakeIoError();
    if (code == 0) return {FilesBbsOpening::Creating, 0};
    if (code != ErrorFileExists) return {FilesBbsOpening::Refused, code};
    OpenForAppending(FilesBbs);  // another run made it just now
    code = TakeIoError();
    return {code == 0 ? FilesBbsOpening::Appending : FilesBbsOpening::Refused, code};
}

uint16_t OpenList(Text listPath, void* listBuffer) {
    BindName(ListFile, listPath);
    SetBuffer(ListFile, listBuffer, ListBufferSize);
    OpenForReading(ListFile);
    return TakeIoError();
}

// ---- words to a Linux user on standard error ------------------------------------

// A file from a Linux editor reads as one long line; said once per file read.
void WarnOfLineFeedEnds(const LineFile& file) {
    if (!LinesEndInLineFeedAlone(file)) return;
    Text path = HostNameOf(file.handle);
    ReportNote(path, Lit(LineFeedWarning), path);
}

// The shell expanded an unquoted wildcard into several names.
void HintAtExpandedWildcard() {
    if (ArgCount() < 2) return;
    WorkString count;
    NumberText(ArgCount(), 0, count);
    WorkString hint = Joined(Lit("only the first of "), count.View());
    Append(hint, Lit(ExpandedWildcardHint));
    ReportNote(Lit(""), hint.View());
}

void WriteHeaderBlock(Text listPath) {
    xEndLine(FilesBbs);
    WriteText(FilesBbs, Lit(HeaderText));
    WriteText(FilesBbs, listPath);
    xEndLine(FilesBbs);
    xEndLine(FilesBbs);
}

void WriteListSummary(int32_t lineCount) {
    WriteProgress(lineCount, Names.missingCount);
    WriteText(StandardOutput, Lit(LinesProcessedText));
    WriteNumber(StandardOutput, lineCount);
    xEndLine(StandardOutput);
}

// ---- the configuration loop ----------------------------------------------------

// The matcher's key test and progress text: the keyboard and the console.
const MatchWatch ConsoleWatch{.keyWaiting = KeyPressed, .showProgress = WriteProgress};

void SearchList(Text configLine, void* listBuffer) {
    Word listPath = ExtractWord(configLine, 1);
    WriteText(StandardOutput, listPath.View());
    xEndLine(StandardOutput);
    uint8_t nameColumn = ColumnOf(ExtractWord(configLine, 2).View());
    uint8_t descColumn = ColumnOf(ExtractWord(configLine, 3).View());
    if (uint16_t failure = OpenList(listPath.View(), listBuffer); failure != 0) {
        WriteLine(NoListMessage);
        ReportFailure(failure);
        return;
    }
    WriteHeaderBlock(listPath.View());
    int32_t lineCount = MatchList(Names, ListFile, FilesBbs, nameColumn, descColumn, ConsoleWatch);
    WriteListSummary(lineCount);
    WarnOfLineFeedEnds(ListFile);
    xCloseLineFile(ListFile);
}

// One pass over the configuration file, stopped early by a waiting key.
void SearchLists(void* listBuffer) {
    static WorkString configLine;  // static: program data, as every string of the program
    while (!xAtEnd(ConfigFile) && !KeyPressed()) {
        xReadLine(ConfigFile, configLine);
        if (IsCommentLine(configLine.View())) continue;
        SearchList(configLine.View(), listBuffer);
    }
    WarnOfLineFeedEnds(ConfigFile);
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, "descfind", SynopsisText);
    StartProgram(argc, argv, ConsoleUse::Screen);
    ShowBanner();
    if (ArgCount() == 0) {
        ShowUsage();
        EndProgram(0);
    }
    HintAtExpandedWildcard();
    if (uint16_t failure = OpenConfigFile(); failure != 0) EndWithMessage(NoConfigMessage, failure);

    ScanDirectory(Names, Arg(1).View());
    if (Names.nameCount == 0) EndWithMessage(NoFilesMessage, DosError);
    BuildNameIndex(Names);

    FilesBbsOpened filesBbs = OpenFilesBbs();
    if (filesBbs.how == FilesBbsOpening::Refused) EndWithMessage(NoFilesBbsMessage, filesBbs.failure);
    WriteLine(filesBbs.how == FilesBbsOpening::Creating ? CreatingMessage : AppendingMessage);

    void* listBuffer = AllocBlock(ListBufferSize);
    SearchLists(listBuffer);
    ReleaseBlock(listBuffer, ListBufferSize);

    if (KeyPressed()) {
        WriteLine(KeyboardAbortMessage);
        ReportNote(Lit("standard input"), Lit(KeyboardAbortNote));
    }
    xCloseLineFile(ConfigFile);
    xCloseLineFile(FilesBbs);
    EndProgram(0);
}
