/*
 * AddName raises nameCount before storing, so the first name after ClearNames becomes entry 1.
 */
#include "name_table.h"

void StoreName(NameTable& table, int entry, Text name) {
    Name& stored = table.entries[entry];
    Assign(stored, name);
    bool point = false;
    for (int i = 0; i < stored.length; ++i) point |= stored.chars[i] == '.';
    // Without a dot, AddToIndex would skip the entry and no list line could reach it.
    if (!point) AppendChar(stored, '.');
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
