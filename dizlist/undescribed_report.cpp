#include "undescribed_report.h"

#include <algorithm>

#include "line_file.h"
#include "shown_names.h"
#include "taken_names.h"

namespace {

// ---- which taken names FILES.BBS describes ------------------------------------

bool Described[NameTableSize + 1];
bool FilesBbsFound;

LineFile FilesBbs;
char FilesBbsBuffer[16384];

// An entry line of FILES.BBS begins with its name (a block's header and a
// continuation line begin with a blank); the name ends at the first blank.
void MarkEntryLine(const NameTable& names, Text line) {
    if (line.length == 0 || line.data[0] == ' ') return;
    int end = 0;
    while (end < line.length && end <= NameCapacity && line.data[end] != ' ') ++end;
    if (int entry = TakenEntryOf(names, Text{line.data, end}); entry != 0) Described[entry] = true;
}

void MarkDescribed(const NameTable& names, Text filesBbs) {
    for (int i = 0; i <= NameTableSize; ++i) Described[i] = false;
    BindName(FilesBbs, filesBbs);
    SetBuffer(FilesBbs, FilesBbsBuffer, sizeof FilesBbsBuffer);
    OpenForReading(FilesBbs);
    FilesBbsFound = TakeIoError() == 0;
    if (!FilesBbsFound) return;
    static WorkString line;
    while (!xAtEnd(FilesBbs)) {
        xReadLine(FilesBbs, line);
        MarkEntryLine(names, line.View());
    }
    xCloseLineFile(FilesBbs);
}

// ---- the names no DOS search shows, in byte order, as many as the table holds

constexpr int ShownNonDosMax = 4096;
BoundedString<255> NonDosNames[ShownNonDosMax];
const BoundedString<255>* NonDosOrder[ShownNonDosMax];
int NonDosCount;  // every one, also those past the table

bool ByteOrder(const BoundedString<255>* a, const BoundedString<255>* b) {
    int common = std::min(a->length, b->length);
    int order = std::memcmp(a->chars, b->chars, static_cast<size_t>(common));
    return order != 0 ? order < 0 : a->length < b->length;
}

void CollectNonDosNames(Text directory) {
    NonDosCount = 0;
    static ListedFile file;
    static BoundedString<12> dosName;
    for (ListFirstFile(directory, file); DosError == 0; ListNextFile(file)) {
        if (DosNameOfHostName(file.name.View(), dosName)) continue;
        if (NonDosCount < ShownNonDosMax) {
            NonDosNames[NonDosCount] = file.name;
            NonDosOrder[NonDosCount] = &NonDosNames[NonDosCount];
        }
        ++NonDosCount;
    }
    std::sort(NonDosOrder, NonDosOrder + std::min(NonDosCount, ShownNonDosMax), ByteOrder);
}

// ---- the names to account for -------------------------------------------------

// A taken name that is a file to describe: not the directory's own
// FILES.BBS or DESCRIPT.ION, which would otherwise stand every morning among
// the files no source described.
bool ToDescribe(const NameTable& names, int entry) { return !IsDescriptionFile(DosNameOfEntry(names.entries[entry])); }

// ---- the names past the 4000th: a search started again, past the names taken ----
// A search that has reported its last match gives its table back to the
// host, so the names left out are walked by a search of their own.

bool FirstLeftOut(Text searchPattern, int taken, SearchRec& walk) {
    FindFirst(searchPattern, AttrArchive, walk, SearchDetail::NamesOnly);
    for (int i = 0; DosError == 0 && i < taken; ++i) FindNext(walk);
    return DosError == 0;
}

bool NextLeftOut(SearchRec& walk) {
    FindNext(walk);
    return DosError == 0;
}

int CountLeftOut(Text searchPattern, int taken, uint16_t searchState) {
    if (searchState != 0) return 0;
    static SearchRec walk;
    int count = 0;
    for (bool more = FirstLeftOut(searchPattern, taken, walk); more; more = NextLeftOut(walk))
        count += IsDescriptionFile(walk.name.View()) ? 0 : 1;
    return count;
}

// ---- writing it -----------------------------------------------------------------

void Line(Text text) {
    WriteText(StandardOutput, text);
    xEndLine(StandardOutput);
}

void CountLine(int count, const char* words) {
    WriteText(StandardOutput, Lit("  "));
    WriteNumber(StandardOutput, count, 5);
    WriteText(StandardOutput, Lit(" "));
    Line(Lit(words));
}

void NameLine(Text name) {
    static char shown[4 * 255 + 1];
    WriteText(StandardOutput, Lit("  "));
    Line(Text{shown, ShowName(name, ShownAs::Escaped, shown, sizeof shown - 1)});
}

void Heading(const char* words) {
    xEndLine(StandardOutput);
    Line(Lit(words));
}

}  // namespace

void WriteUndescribedReport(const NameTable& names, Text searchPattern, Text directory, Text pattern,
                            Text filesBbs) {
    uint16_t searchState = DosError;
    MarkDescribed(names, filesBbs);
    int leftOut = CountLeftOut(searchPattern, names.nameCount, searchState);
    CollectNonDosNames(directory);
    int described = 0, undescribed = 0;
    for (int i = 1; i <= names.nameCount; ++i) {
        if (!ToDescribe(names, i)) continue;
        if (Described[i]) ++described;
        else ++undescribed;
    }

    WorkString title = Joined(Lit("Files of "), directory);
    Append(title, Lit(" matching "));
    Append(title, pattern);
    Append(title, FilesBbsFound ? Lit(", against its FILES.BBS:") : Lit(", which has no FILES.BBS:"));
    Line(title.View());
    CountLine(described, "described in FILES.BBS");
    CountLine(undescribed, "described by no source");
    CountLine(leftOut, "past the 4000th name: not taken");
    CountLine(NonDosCount, "not DOS 8.3 names: never seen");

    if (undescribed > 0) {
        Heading("Described by no source (no line in FILES.BBS):");
        for (int i = 1; i <= names.nameCount; ++i)
            if (ToDescribe(names, i) && !Described[i]) NameLine(DosNameOfEntry(names.entries[i]));
    }
    if (leftOut > 0) {
        Heading("Past the 4000th name (descfind takes the first 4000 in name order):");
        static SearchRec walk;
        for (bool more = FirstLeftOut(searchPattern, names.nameCount, walk); more; more = NextLeftOut(walk))
            if (!IsDescriptionFile(walk.name.View())) NameLine(walk.name.View());
    }
    if (NonDosCount > 0) {
        Heading("Not DOS 8.3 names (NAME.EXT, at most 8 and 3 characters, no blank), never seen by descfind:");
        for (int i = 0; i < std::min(NonDosCount, ShownNonDosMax); ++i) NameLine(NonDosOrder[i]->View());
        if (NonDosCount > ShownNonDosMax) {
            WriteText(StandardOutput, Lit("  ... and "));
            WriteNumber(StandardOutput, NonDosCount - ShownNonDosMax);
            Line(Lit(" more"));
        }
    }
}
