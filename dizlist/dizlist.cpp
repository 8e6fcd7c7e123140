// DIZLIST: the descriptions a directory's files carry, as a file list for
// DESCFIND. For every name DESCFIND takes from the directory and pattern (a
// DOS 8.3 name, in DESCFIND's order, at most 4000), the archive's own
// FILE_ID.DIZ (else DESC.SDI), else the directory's DESCRIPT.ION line, goes
// to standard output in the form DESCFIND reads with "1 14". With --report,
// instead: which files the directory's FILES.BBS does not describe, and why.
#include "archive_description.h"
#include "arj_description.h"
#include "console_text.h"
#include "descript_ion.h"
#include "description_list.h"
#include "dos_errors.h"
#include "line_file.h"
#include "name_scan.h"
#include "name_table.h"
#include "platform.h"
#include "program.h"
#include "taken_names.h"
#include "undescribed_report.h"

namespace {

// ---- run state ---------------------------------------------------------------

NameTable Names;
SearchRec Found;  // the search, left after the names taken
WorkString SearchPattern;  // the directory and the pattern, as searched
// The DESCRIPT.ION line of each taken name, in its list form; empty: none.
BoundedString<ListTextMax> DescriptTexts[NameTableSize + 1];
DescriptReader Descript;
// Standard output's buffer: the list reaches the host in blocks.
char OutputArea[16384];

struct Arguments {
    bool report;
    WorkString directory;
    WorkString pattern;
};

// ---- the arguments --------------------------------------------------------------

WorkString JoinedFrom(int first) {
    WorkString joined = Arg(first);
    for (int k = first + 1; k <= ArgCount(); ++k) {
        AppendChar(joined, ' ');
        Append(joined, Arg(k).View());
    }
    return joined;
}

bool HoldsDirectory(Text pattern) { return LastComponent(pattern).length != pattern.length; }

// DIRECTORY and PATTERN, after --report when it comes first. More words than
// that came from a path with a blank, split as the command line is, or from
// a wildcard the shell expanded.
Arguments ReadArguments() {
    Arguments args{};
    int first = Arg(1).View().length == 8 && PositionOf(Lit("--report"), Arg(1).View()) == 1 ? 2 : 1;
    args.report = first == 2;
    int given = ArgCount() - first + 1;
    if (given < 1) RefuseWithoutDirectory();
    if (given > 1 && NameExists(JoinedFrom(first).View())) RefuseBlankInPath(JoinedFrom(first).View());
    if (given > 2) RefuseExpandedWildcard(given);
    args.directory = Arg(first);
    if (given == 2) args.pattern = Arg(first + 1);
    else Assign(args.pattern, Lit("*.*"));
    if (HoldsDirectory(args.pattern.View())) RefuseDirectoryInPattern(args.pattern.View());
    return args;
}

// A name in the directory: DIRECTORY, a separator unless it ends in one (or
// in a drive's colon), the name.
WorkString InDirectory(Text directory, Text name) {
    WorkString path = Str(directory);
    char last = directory.length > 0 ? directory.data[directory.length - 1] : '/';
    if (last != '/' && last != '\\' && last != ':') AppendChar(path, '/');
    Append(path, name);
    return path;
}

// ---- the names ---------------------------------------------------------------------

// The names DESCFIND takes, as DESCFIND scans for them (name_scan.h). A
// pattern longer than a DOS search takes would search another directory.
void ScanTakenNames(const Arguments& args) {
    SearchPattern = InDirectory(args.directory.View(), args.pattern.View());
    if (SearchPattern.length > DosPathMax) RefuseLongPath(SearchPattern.View(), DosPathMax);
    ScanNames(Names, SearchPattern.View(), Found, nullptr);
    if (DosError != 0 && DosError != ErrorNoMoreFiles) RefuseDirectory(DosError);
}

// ---- DESCRIPT.ION -----------------------------------------------------------------

// Each line's description kept for its name, when DESCFIND takes that name;
// the first line of a name counts.
void ReadDescriptIon(Text directory) {
    for (int i = 0; i <= NameTableSize; ++i) DescriptTexts[i].Clear();
    WorkString path = InDirectory(directory, Lit("DESCRIPT.ION"));
    uint16_t failure = OpenDescriptIon(Descript, path.View());
    if (failure == ErrorFileNotFound || failure == ErrorPathNotFound) return;
    if (failure != 0) {
        WarnOfUnreadableDescriptIon(path.View(), failure);
        return;
    }
    static DescriptLine line;
    static bool seen[NameTableSize + 1];
    for (int i = 0; i <= NameTableSize; ++i) seen[i] = false;
    while (NextDescriptLine(Descript, line)) {
        if (!line.nameWhole) continue;
        int entry = TakenEntryOf(Names, line.name.View());
        if (entry == 0 || seen[entry]) continue;
        seen[entry] = true;
        Assign(DescriptTexts[entry], line.text.View());
    }
    if (uint16_t code = TakeIoError(); code != 0) WarnOfUnreadableDescriptIon(path.View(), code);
    CloseDescriptIon(Descript);
}

// ---- the list ------------------------------------------------------------------------

// The archive's description, by the library or by arj; its warning.
ArchiveDescription DescriptionOf(Text path) {
    ArchiveDescription read = ReadArchiveDescription(path);
    if (read.outcome == ArchiveOutcome::Arj) {
        bool notInstalled = false;
        read = ReadArjDescription(path, notInstalled);
        if (notInstalled) WarnOfMissingArj(path);
    }
    WarnOfArchive(path, read);
    return read;
}

// One taken name: its archive's description when that has text, else its
// DESCRIPT.ION line. A file that is no archive is named unless the
// DESCRIPT.ION line describes it.
void ListEntry(const Arguments& args, int entry) {
    const Name& stored = Names.entries[entry];
    Text dosName = DosNameOfEntry(stored);
    WorkString path = InDirectory(args.directory.View(), dosName);
    ArchiveDescription read = DescriptionOf(path.View());
    bool fromArchive = read.outcome == ArchiveOutcome::Described || read.outcome == ArchiveOutcome::Cut;
    if (fromArchive && WriteDescription(StandardOutput, stored.View(), read.bytes)) return;
    Text descript = DescriptTexts[entry].View();
    if (descript.length > 0) {
        WriteEntryLine(StandardOutput, stored.View(), descript);
        return;
    }
    // The directory's own description files are no archives to warn of.
    bool noArchive = read.outcome == ArchiveOutcome::NotAnArchive || read.outcome == ArchiveOutcome::Empty;
    if (noArchive && !IsDescriptionFile(dosName)) WarnOfNoArchive(path.View(), read.outcome);
}

void WriteList(const Arguments& args) {
    if (DosError == 0) WarnOfNamesLeftOut(args.directory.View(), Found.name.View());
    ReadDescriptIon(args.directory.View());
    for (int entry = 1; entry <= Names.nameCount; ++entry) ListEntry(args, entry);
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, "dizlist", SynopsisText);
    StartProgram(argc, argv, ConsoleUse::Plain);
    SetBuffer(StandardOutput, OutputArea, sizeof OutputArea);
    Arguments args = ReadArguments();
    ScanTakenNames(args);
    if (args.report) {
        WriteUndescribedReport(Names, SearchPattern.View(), args.directory.View(), args.pattern.View(),
                               InDirectory(args.directory.View(), Lit("FILES.BBS")).View());
    } else {
        WriteList(args);
    }
    EndProgram(0);
}
