/*
 * Walks the whole table without keys or buckets, so the cost per line grows with nameCount.
 */
#include "name_tests.h"

bool PassesNameTests(const Name& entry, Text upperLine, uint8_t nameColumn) {
    if (entry.Length() == 0) return false;
    if (PositionOf(entry.View(), upperLine) == nameColumn) return true;
    int dot = PositionOf(Lit("."), entry.View());
    // Entry README.TXT at nameColumn 1 passes here for a line starting README.DOC: the base
    // README. stands at 1.
    return PositionOf(Text{entry.chars, dot}, upperLine) == nameColumn;
}

int LiteralMatches(const NameTable& table, Text upperLine, uint8_t nameColumn, uint16_t entries[NameTableSize]) {
    int count = 0;
    for (int i = 1; i <= table.nameCount; ++i) {
        if (PassesNameTests(table.entries[i], upperLine, nameColumn)) entries[count++] = static_cast<uint16_t>(i);
    }
    return count;
}
