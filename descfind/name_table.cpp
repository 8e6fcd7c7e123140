#include "name_table.h"

#include <cstring>

void StoreName(NameTable& table, int entry, Text name) {
    Name& stored = table.entries[entry];
    Assign(stored, name);
    if (std::memchr(stored.chars, '.', stored.length) == nullptr) AppendChar(stored, '.');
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
