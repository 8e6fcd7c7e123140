// The reference for MatchList: the matching done the long way, as its rules
// read. Every line is read with ReadLine, one at a time, upper-cased whole
// and put through the name rules with every entry of the table in order;
// nothing is skipped and no index is asked. The unit tests, the matcher
// fuzz target and the matcher benchmark compare the program's matcher with
// it, so it depends on no test framework.
#pragma once

#include <cstdint>

#include "bounded_string.h"
#include "line_file.h"
#include "match_list.h"
#include "name_table.h"

// Every entry from 1 to nameCount through the name rules, in table order.
// Writes the matching entry numbers to entries and returns their count.
inline int LiteralMatches(const NameTable& table, Text upperLine, uint8_t nameColumn,
                          uint16_t entries[NameTableSize]) {
    int count = 0;
    for (int i = 1; i <= table.nameCount; ++i) {
        if (EntryMatchesLine(table.entries[i], upperLine, nameColumn)) entries[count++] = static_cast<uint16_t>(i);
    }
    return count;
}

// A list matcher: the program's MatchList, or LiteralMatchList below.
using ListMatcher = int32_t (*)(NameTable& table, LineFile& list, LineFile& filesBbs, uint8_t nameColumn,
                                uint8_t descColumn, const MatchWatch& watch);

// MatchList with the literal walk: the same FILES.BBS text, line count,
// key tests, progress text and table afterwards. Plain reads and writes, as
// the files it is given do not fail.
inline int32_t LiteralMatchList(NameTable& table, LineFile& list, LineFile& filesBbs, uint8_t nameColumn,
                                uint8_t descColumn, const MatchWatch& watch) {
    static WorkString line, next;  // static: kept off the stack, as the program keeps its strings
    static uint16_t found[NameTableSize];
    int32_t lineCount = 0;
    bool keyWaiting = false;
    bool holding = false;  // next is a line read after a continuation, not yet examined
    while (!((!holding && AtEnd(list)) || keyWaiting || table.missingCount == 0)) {
        ++lineCount;
        if (lineCount % KeyTestEvery == 0) {
            keyWaiting = watch.keyWaiting();
            watch.showProgress(lineCount, table.missingCount);
        }
        if (holding) {
            line = next;
            holding = false;
        } else {
            ReadLine(list, line);
        }
        int count = LiteralMatches(table, UpperCase(line.View()).View(), nameColumn, found);
        for (int k = 0; k < count; ++k) {
            --table.missingCount;
            WriteText(filesBbs, EntryLine(table.entries[found[k]], line.View(), descColumn).View());
            EndLine(filesBbs);
            table.entries[found[k]].Clear();
            if (k != 0) continue;
            while (!AtEnd(list)) {  // the first entry's continuation lines, up to the first that is none
                ReadLine(list, next);
                if (next.Length() == 0 || next.At(1) != ' ') {
                    holding = true;
                    break;
                }
                WriteText(filesBbs, next.View());
                EndLine(filesBbs);
            }
        }
    }
    return lineCount;
}
