#include "name_table.h"

#include "line_file.h"
#include "platform.h"

namespace {

constexpr uint8_t OrdinaryFiles = AttrArchive;
constexpr int ProgressEvery = 25;

void WriteScanProgress(int count) {
    WriteChar(StandardOutput, '\r');
    WriteNumber(StandardOutput, count);
    xEndStatement(StandardOutput);
}

}  // namespace

void StoreName(NameTable& table, int entry, Text name) {
    Name& stored = table.entries[entry];
    Assign(stored, name);
    if (PositionOf(Lit("."), stored.View()) == 0) AppendChar(stored, '.');
}

void ClearNames(NameTable& table) {
    for (int i = 1; i <= NameTableSize; ++i) table.entries[i].Clear();
    table.nameCount = 0;
    table.missingCount = 0;
}

void AddName(NameTable& table, Text name) {
    ++table.nameCount;
    StoreName(table, table.nameCount, name);
    ++table.missingCount;
}

void ScanDirectory(NameTable& table, Text pattern) {
    ClearNames(table);
    WriteText(StandardOutput, Lit("Reading files "));
    WriteText(StandardOutput, pattern);
    xEndLine(StandardOutput);
    static SearchRec found;  // static: a search record is kept out of the stack
    FindFirst(pattern, OrdinaryFiles, found, SearchDetail::NamesOnly);
    while (DosError == 0 && table.nameCount < NameTableSize) {
        if (table.nameCount % ProgressEvery == 0) WriteScanProgress(table.nameCount);
        AddName(table, found.name.View());
        FindNext(found);
    }
}
