// DESCFIND: builds a file-description list for a directory. Every file that
// matches the path with a wildcard is looked up in the file lists named in
// the configuration file (beside the program, else in the setup places of a
// Linux install), in the order of that file; each
// name found is appended with the description of the first list that holds
// it to FILES.BBS in the current directory.
#include "bounded_string.h"
#include "config_fields.h"
#include "console_text.h"
#include "dos_errors.h"
#include "heap.h"
#include "line_file.h"
#include "match_list.h"
#include "name_index.h"
#include "name_scan.h"
#include "name_table.h"
#include "platform.h"
#include "program.h"

namespace {

// ---- run state ---------------------------------------------------------------

constexpr uint16_t FileBufferSize = 1024;
constexpr uint16_t ListBufferSize = 32768;

NameTable Names;
NameIndex Index;  // built for Names after the scan, handed to the matcher
LineFile ConfigFile;
LineFile FilesBbs;
LineFile ListFile;
char ConfigBuffer[FileBufferSize];
char FilesBbsBuffer[FileBufferSize];

// A message of the program's own for a failure, named on standard error too.
[[noreturn]] void EndWithMessage(ConsoleLine message, uint16_t failure) {
    ShowLine(message);
    SayFailure(failure);
    EndProgram(0);
}

// ---- files -------------------------------------------------------------------

// The name rule drops the last three characters of the program's own path:
// the "EXE" of DESCFIND.EXE. Argument 0 always ends in an extension (the
// platform adds ".EXE" to a name without one); a shorter extension than
// three characters loses characters of the name itself, as the rule says.
constexpr uint8_t ProgramExtensionLength = 3;

// The program's own path less its last three characters, plus "CFG": a host
// path, held whole.
HostPath ConfigFileName() {
    static char name[HostPathMax];
    HostPath program = ProgramHostPath();
    int kept = program.length < ProgramExtensionLength ? 0 : program.length - ProgramExtensionLength;
    int n = AppendBytes(name, 0, HostPathMax - 1, Text{program.data, kept});
    n = AppendBytes(name, n, HostPathMax - 1, Lit("CFG"));
    name[n] = '\0';
    return HostPath{name, n};
}

// Opened without the automatic check: the program answers a failure itself.
// Returns the failure's code, 0 when the file is open.
uint16_t OpenConfigFileAt(HostPath path) {
    BindName(ConfigFile, path);
    SetBuffer(ConfigFile, ConfigBuffer, FileBufferSize);
    OpenForReading(ConfigFile);
    return TakeIoError();
}

bool IsMissing(uint16_t failure) { return failure == ErrorFileNotFound || failure == ErrorPathNotFound; }

// Every place looked in, for the line that says none held the file.
char triedPlaces[(1 + SetupPlacesMax) * (HostPathMax + 2)];
int triedLength = 0;

void AddTriedPlace(HostPath place) {
    constexpr int room = sizeof triedPlaces - 1;
    if (triedLength > 0) triedLength = AppendBytes(triedPlaces, triedLength, room, Lit(", "));
    triedLength = AppendBytes(triedPlaces, triedLength, room, place.View());
}

// Beside the program first (its own rule); when it is not there, the same
// name in the places a Linux install keeps its setup. A file that is there
// but cannot be read is not passed over; a place whose directory cannot be
// searched is not known to hold it: a warning, and the next place. When none
// is found, the line on standard error names every place looked in. Returns
// the code of the failure beside the program, 0 when a file is open.
uint16_t OpenConfigFile() {
    HostPath beside = ConfigFileName();
    uint16_t failure = OpenConfigFileAt(beside);
    if (!IsMissing(failure)) return failure;
    static HostPath places[SetupPlacesMax];
    AddTriedPlace(beside);
    int count = SetupPlaces(LastComponent(beside.View()), places);
    for (int n = 0; n < count; ++n) {
        uint16_t elsewhere = OpenConfigFileAt(places[n]);
        if (elsewhere == ErrorAccessDenied && InUnsearchableDirectory(places[n])) {
            WarnOfUnsearchablePlace(places[n]);
        } else if (!IsMissing(elsewhere)) {
            return elsewhere;
        }
        AddTriedPlace(places[n]);
    }
    NoteConfigNotFound(Text{triedPlaces, triedLength}, failure);
    return failure;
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

// ---- the arguments --------------------------------------------------------------

// The arguments joined by single blanks, as the command line held them.
WorkString JoinedArguments() {
    WorkString joined = Arg(1);
    for (int k = 2; k <= ArgCount(); ++k) {
        AppendChar(joined, ' ');
        Append(joined, Arg(k).View());
    }
    return joined;
}

// The directory part of a path: up to its last separator; empty for none.
Text DirectoryPart(Text path) {
    int end = path.length;
    while (end > 0 && path.data[end - 1] != '/' && path.data[end - 1] != '\\') --end;
    return Text{path.data, end > 1 ? end - 1 : end};
}

// Only the first argument is used. Several came from a wildcard the shell
// expanded, or from a path with a blank, split as the command line is: then
// the joined arguments name an existing path, or a wildcard in an existing
// directory whose name holds the blank.
void HintAtSeveralArguments() {
    if (ArgCount() < 2) return;
    WorkString joined = JoinedArguments();
    Text directory = DirectoryPart(joined.View());
    bool blankInDirectory = false;
    for (int i = 0; i < directory.length; ++i) blankInDirectory |= directory.data[i] == ' ';
    if (NameExists(joined.View()) || (blankInDirectory && NameExists(directory))) HintAtBlankInPath(joined.View());
    else HintAtExpandedWildcard();
}

// ---- the directory scan ---------------------------------------------------------

// Fills the name table from the directory search for the pattern, the count
// shown before every 25th name (name_scan.h).
void ScanDirectory(Text pattern) {
    ShowScanStart(pattern);
    static SearchRec found;  // static: a search record is kept out of the stack
    ScanNames(Names, pattern, found, ShowScanProgress);
}

// A list's path that a blank split: from its first word up to the end of a
// later word, as the configuration line holds it, when those words together
// name an existing file; empty when none do.
Text PathSplitAtBlank(Text line) {
    int start = 0;
    while (start < line.length && (line.data[start] == ' ' || line.data[start] == '\t')) ++start;
    int end = start;
    for (int word = 1; end < line.length; ++word) {
        while (end < line.length && line.data[end] != ' ') ++end;
        Text words{line.data + start, end - start};
        if (word > 1 && NameExists(words)) return words;
        while (end < line.length && line.data[end] == ' ') ++end;
    }
    return Text{line.data, 0};
}

// ---- the list search ---------------------------------------------------------------

// Each list's block in FILES.BBS begins with an empty line, this text and the
// list's path, and another empty line.
const char* const HeaderText = " - DescFind : ";

void WriteHeaderBlock(Text listPath) {
    xEndLine(FilesBbs);
    WriteText(FilesBbs, Lit(HeaderText));
    WriteText(FilesBbs, listPath);
    xEndLine(FilesBbs);
    xEndLine(FilesBbs);
}

// The matcher's key test and progress text: the keyboard and the console.
const MatchWatch ConsoleWatch{.keyWaiting = KeyPressed, .showProgress = ShowProgress};

void SearchList(Text configLine, void* listBuffer) {
    Word listPath = ExtractWord(configLine, 1);
    ShowListPath(listPath.View());
    uint8_t nameColumn = ColumnOf(ExtractWord(configLine, 2).View());
    uint8_t descColumn = ColumnOf(ExtractWord(configLine, 3).View());
    // Bound whole, so a path cut to its DOS length is named whole.
    if (uint16_t failure = OpenList(WholeWord(configLine, 1), listBuffer); failure != 0) {
        ShowLine(ConsoleLine::NoList);
        SayFailure(failure);
        if (Text split = PathSplitAtBlank(configLine); split.length > 0) HintAtBlankInListPath(split);
        return;
    }
    WriteHeaderBlock(listPath.View());
    int32_t lineCount = MatchList(Names, Index, ListFile, FilesBbs, nameColumn, descColumn, ConsoleWatch);
    ShowListSummary(lineCount, Names.missingCount);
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
    HintAtLongCommandLine(LongCommandLineHint);
    StartProgram(argc, argv, ConsoleUse::Screen);
    ShowBanner();
    if (ArgCount() == 0) {
        ShowUsage();
        EndProgram(0);
    }
    HintAtSeveralArguments();
    if (uint16_t failure = OpenConfigFile(); failure != 0) EndWithMessage(ConsoleLine::NoConfig, failure);

    ScanDirectory(Arg(1).View());
    if (Names.nameCount == 0) EndWithMessage(ConsoleLine::NoFiles, DosError);
    BuildNameIndex(Index, Names);

    FilesBbsOpened filesBbs = OpenFilesBbs();
    if (filesBbs.how == FilesBbsOpening::Refused) EndWithMessage(ConsoleLine::NoFilesBbs, filesBbs.failure);
    ShowLine(filesBbs.how == FilesBbsOpening::Creating ? ConsoleLine::Creating : ConsoleLine::Appending);

    void* listBuffer = AllocBlock(ListBufferSize);
    SearchLists(listBuffer);
    ReleaseBlock(listBuffer, ListBufferSize);

    if (KeyPressed()) {
        ShowLine(ConsoleLine::KeyboardAbort);
        SayKeyboardAbort();
    }
    xCloseLineFile(ConfigFile);
    xCloseLineFile(FilesBbs);
    EndProgram(0);
}
