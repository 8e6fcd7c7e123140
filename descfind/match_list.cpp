#include "match_list.h"

#include "lines_in_place.h"
#include "name_filter.h"
#include "name_index.h"
#include "name_tests.h"

namespace {

constexpr int32_t KeyTestEvery = 100;

// The working state of one MatchList run. A line read by the continuation
// copy that is no continuation line is held back for the next pass.
struct ListState {
    WorkString current;
    WorkString upper;
    WorkString held;
    bool holding;
    uint16_t passing[NameTableSize];
};
ListState State;

// Runs without the automatic check: a failure stays pending (AtEnd then says
// true, ending the copy) and is caught by MatchList's next checked statement.
void CopyContinuationLines(LineFile& list, LineFile& filesBbs) {
    static WorkString line;  // static: kept with the rest of the run's state, off the stack
    while (!AtEnd(list)) {
        ReadLine(list, line);
        if (line.Length() == 0 || line.At(1) != ' ') {
            State.held = line;
            State.holding = true;
            return;
        }
        WriteText(filesBbs, line.View());
        EndLine(filesBbs);
    }
}

// The next line to examine: the held-back one, or a fresh one from the list.
// A fresh line that lies whole in the list's buffer is looked at there, and
// copied only when the index finds candidates for it (PassingEntries).
Text TakeNextLine(LineFile& list) {
    if (State.holding) {
        State.current = State.held;
        State.holding = false;
        return State.current.View();
    }
    Text line;
    if (ReadLineInPlace(list, line, WorkString::Capacity)) return line;
    xReadLine(list, State.current);
    return State.current.View();
}

// The entries that pass for the line, in table order. The index looks at
// the few characters at the name column first, so most lines are neither
// copied nor upper-cased. A line that has candidates becomes the current
// line, which stays while its continuation lines are read.
int PassingEntries(const NameTable& table, Text line, uint8_t nameColumn, MatchMethod method) {
    int bucket = method == MatchMethod::Indexed ? CandidateBucket(line, nameColumn) : 0;
    if (method == MatchMethod::Indexed && bucket == 0) return 0;
    if (line.data != State.current.chars) Assign(State.current, line);
    State.upper = UpperCase(State.current.View());
    Text upper = State.upper.View();
    if (method == MatchMethod::Literal) return LiteralMatches(table, upper, nameColumn, State.passing);
    return IndexedMatches(table, bucket, upper, nameColumn, State.passing);
}

void WriteEntryLine(LineFile& filesBbs, const Name& name, uint8_t descColumn) {
    WriteText(filesBbs, EntryLine(name, State.current.View(), descColumn).View());
    xEndLine(filesBbs);
}

// Every passing entry gets its entry line from the same list line; only the
// first is followed by the continuation lines, which are not kept in memory.
void WriteFoundEntries(NameTable& table, LineFile& list, LineFile& filesBbs, int count, uint8_t descColumn) {
    for (int k = 0; k < count; ++k) {
        Name& entry = table.entries[State.passing[k]];
        --table.missingCount;
        WriteEntryLine(filesBbs, entry, descColumn);
        entry.Clear();
        if (k == 0) CopyContinuationLines(list, filesBbs);
    }
}

// Most lines are turned away by the index's filter: for them nothing happens
// but the count. The lines that lie whole in the buffer before the next key
// test are skipped in one run, up to the first the filter lets through.
int32_t SkipQuietLines(LineFile& list, uint8_t nameColumn, int32_t lineCount) {
    int beforeKeyTest = KeyTestEvery - 1 - lineCount % KeyTestEvery;
    const NameFilter& filter = NameIndexFilter();
    return SkipLinesInPlace(list, beforeKeyTest, WorkString::Capacity, [&filter, nameColumn](Text line) {
        return !MayHaveCandidates(filter, line, nameColumn);
    });
}

}  // namespace

int32_t MatchList(NameTable& table, LineFile& list, LineFile& filesBbs, uint8_t nameColumn, uint8_t descColumn,
                  const MatchWatch& watch, MatchMethod method) {
    int32_t lineCount = 0;
    bool aborted = false;
    State.holding = false;
    while (!((!State.holding && xAtEnd(list)) || aborted || table.missingCount == 0)) {
        ++lineCount;
        if (lineCount % KeyTestEvery == 0) {
            aborted = watch.keyWaiting();
            watch.showProgress(lineCount, table.missingCount);
        }
        Text line = TakeNextLine(list);
        if (line.length != 0) {
            int count = PassingEntries(table, line, nameColumn, method);
            WriteFoundEntries(table, list, filesBbs, count, descColumn);
        }
        // The literal walk, the reference, takes every line the long way.
        if (method == MatchMethod::Indexed && !State.holding && !aborted && table.missingCount != 0) {
            lineCount += SkipQuietLines(list, nameColumn, lineCount);
        }
    }
    return lineCount;
}

WorkString UpperCase(Text text) {
    WorkString result;
    Assign(result, text);
    for (int i = 0; i < result.length; ++i) result.chars[i] = UpperChar(result.chars[i]);
    return result;
}

WorkString PadRight(Text text, int width) {
    WorkString result;
    Assign(result, text);
    while (result.Length() < width) AppendChar(result, ' ');
    return result;
}

WorkString EntryLine(const Name& name, Text listLine, uint8_t descColumn) {
    Text shown = name.View();
    if (shown.length > 0 && shown.data[shown.length - 1] == '.') --shown.length;
    WorkString line = PadRight(shown, EntryNameWidth);
    Append(line, SubRange(listLine, descColumn, 255).View());
    return line;
}
