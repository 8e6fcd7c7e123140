/*
 * Compares first-occurrence positions with nameColumn, so an earlier copy of the same text defeats
 * the match.
 */
#include "name_rules.h"

bool EntryMatchesLine(const Name& entry, Text upperLine, uint8_t nameColumn) {
    if (entry.Length() == 0) return false;
    if (PositionOf(entry.View(), upperLine) == nameColumn) return true;
    int dot = PositionOf(Lit("."), entry.View());
    return PositionOf(Text{entry.chars, dot}, upperLine) == nameColumn;
}
