#include "name_table.h"

#include "line_file.h"
#include "platform.h"

Name NameTable[NameTableSize + 1];
uint16_t NameCount;
uint16_t MissingCount;

namespace {

constexpr uint8_t OrdinaryFiles = AttrArchive;
constexpr int ProgressEvery = 25;

void WriteScanProgress(int count) {
    WriteChar(StandardOutput, '\r');
    WriteNumber(StandardOutput, count);
    xEndStatement(StandardOutput);
}

}  // namespace

void StoreName(int entry, Text name) {
    Assign(NameTable[entry], name);
    if (PositionOf(Lit("."), NameTable[entry].View()) == 0) AppendChar(NameTable[entry], '.');
}

void ScanDirectory(Text pattern) {
    for (int i = 1; i <= NameTableSize; ++i) NameTable[i].Clear();
    NameCount = 0;
    WriteText(StandardOutput, Lit("Reading files "));
    WriteText(StandardOutput, pattern);
    xEndLine(StandardOutput);
    static SearchRec found;
    FindFirst(pattern, OrdinaryFiles, found, SearchDetail::NamesOnly);
    while (DosError == 0 && NameCount < NameTableSize) {
        if (NameCount % ProgressEvery == 0) WriteScanProgress(NameCount);
        ++NameCount;
        StoreName(NameCount, found.name.View());
        FindNext(found);
    }
    MissingCount = NameCount;
}
