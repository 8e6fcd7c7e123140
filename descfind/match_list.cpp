#include "match_list.h"


namespace {

// Where a MatchList run stands in its list. The line under examination lies
// in the list's buffer or in copy: a copy is made of a line that does not
// lie whole in the buffer, of a line with candidates (the continuation copy
// reads on in the buffer), and of the line the continuation copy read and
// held back for the next examination.
struct ListCursor {
    const NameIndex* index;
    LineFile* list;
    uint8_t nameColumn;
    int32_t lineCount;  // lines examined so far, the skipped ones included
    bool keyWaiting;    // seen at a hundredth line: the list ends after it
    bool holding;       // held is the next line to examine
    bool filtered;      // the index's quick answer let the line through already
    Text line;          // the line under examination
    WorkString copy;
    WorkString held;
};

ListCursor Cursor;              // static: its strings are kept off the stack
WorkString UpperLine;           // the line under examination, upper-cased
uint16_t Found[NameTableSize];  // the entries found for it, in table order

ListCursor& StartCursor(const NameIndex& index, LineFile& list, uint8_t nameColumn) {
    Cursor.index = &index;
    Cursor.list = &list;
    Cursor.nameColumn = nameColumn;
    Cursor.lineCount = 0;
    Cursor.keyWaiting = false;
    Cursor.holding = false;
    return Cursor;
}

// Skips the lines in the buffer that the index's quick answer turns away,
// up to the line before the next key test: they are counted, nothing else.
// The line that ends the run, the one the quick answer lets through or the
// line of the key test, is taken as it lies and becomes the line under
// examination, its end found once; returns whether there was one.
bool SkipQuietLines(ListCursor& c) {
    int beforeKeyTest = KeyTestEvery - 1 - c.lineCount % KeyTestEvery;
    uint8_t nameColumn = c.nameColumn;
    const NameIndex& index = *c.index;
    Text refused{nullptr, -1};
    int skipped = SkipLinesInPlace(
        *c.list, beforeKeyTest, WorkString::Capacity,
        [&index, nameColumn](Text line) { return NoCandidates(index, line, nameColumn); }, &refused);
    c.lineCount += skipped;
    if (refused.length < 0) return false;
    c.line = refused;
    c.filtered = skipped < beforeKeyTest;  // else taken for its key test, unasked
    return true;
}

// The held line, or the list's next: in place where it lies whole in the
// buffer, otherwise in copy.
Text TakeLine(ListCursor& c) {
    if (c.holding) {
        c.holding = false;
        c.copy = c.held;
        return c.copy.View();
    }
    return xReadLineView(*c.list, c.copy);
}

// Moves to the next line to examine, skipping quiet lines on the way; false
// when the list is done: at its end, after a key at a hundredth line, or
// with no name missing.
bool NextLine(ListCursor& c, const NameTable& table, const MatchWatch& watch) {
    bool taken = false;
    if (!c.holding) {
        if (!c.keyWaiting && table.missingCount != 0) taken = SkipQuietLines(c);
        if (!taken && xAtEnd(*c.list)) return false;
    }
    if (c.keyWaiting || table.missingCount == 0) return false;
    if (++c.lineCount % KeyTestEvery == 0) {
        c.keyWaiting = watch.keyWaiting();
        watch.showProgress(c.lineCount, table.missingCount);
    }
    if (!taken) {
        c.line = TakeLine(c);
        c.filtered = false;
    }
    return true;
}

// The entries that match the line, in table order, written to Found. The
// index looks at the few characters at the name column first (its quick
// answer, unless the line came through it), so most lines are neither
// copied nor upper-cased.
int FindEntries(const NameTable& table, ListCursor& c) {
    if (!c.filtered && NoCandidates(*c.index, c.line, c.nameColumn)) return 0;
    int bucket = CandidateBucket(*c.index, c.line, c.nameColumn);
    if (bucket == 0) return 0;
    if (c.line.data != c.copy.chars) {
        Assign(c.copy, c.line);
        c.line = c.copy.View();
    }
    UpperLine = UpperCase(c.line);
    return IndexedMatches(*c.index, table, bucket, UpperLine.View(), c.nameColumn, Found);
}

// Copies the continuation lines that follow and holds back the first line
// that is none. Runs without the automatic check: a failure stays pending
// (AtEnd then says true, ending the copy) and is caught by MatchList's next
// checked statement.
void CopyContinuationLines(ListCursor& c, LineFile& filesBbs) {
    while (!AtEnd(*c.list)) {
        ReadLine(*c.list, c.held);
        if (c.held.Length() == 0 || c.held.At(1) != ' ') {
            c.holding = true;
            return;
        }
        WriteText(filesBbs, c.held.View());
        EndLine(filesBbs);
    }
}

// Every entry found gets its entry line from the same list line; only the
// first is followed by the continuation lines, which are not kept in memory.
void WriteFoundEntries(NameTable& table, ListCursor& c, LineFile& filesBbs, int count, uint8_t descColumn) {
    for (int k = 0; k < count; ++k) {
        Name& entry = table.entries[Found[k]];
        --table.missingCount;
        WriteText(filesBbs, EntryLine(entry, c.line, descColumn).View());
        xEndLine(filesBbs);
        entry.Clear();
        if (k == 0) CopyContinuationLines(c, filesBbs);
    }
}

}  // namespace

int32_t MatchList(NameTable& table, const NameIndex& index, LineFile& list, LineFile& filesBbs, uint8_t nameColumn,
                  uint8_t descColumn, const MatchWatch& watch) {
    ListCursor& cursor = StartCursor(index, list, nameColumn);
    while (NextLine(cursor, table, watch)) {
        int count = FindEntries(table, cursor);
        WriteFoundEntries(table, cursor, filesBbs, count, descColumn);
    }
    return cursor.lineCount;
}

WorkString EntryLine(const Name& name, Text listLine, uint8_t descColumn) {
    Text shown = name.View();
    if (shown.length > 0 && shown.data[shown.length - 1] == '.') --shown.length;
    WorkString line = PadRight(shown, EntryNameWidth);
    Append(line, SubRange(listLine, descColumn, 255).View());
    return line;
}
