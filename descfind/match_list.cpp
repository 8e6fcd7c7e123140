#include "match_list.h"

#include <cstring>


namespace {

// Where a MatchList run stands in its list. The line under examination lies
// in the list's buffer or in a copy: copy holds a line that did not lie
// whole in the buffer, or one whose later entries need it after the
// continuation copy has read on; held holds a line that the continuation
// copy read in copy. The line the continuation copy holds back for the next
// examination (heldLine) lies in the buffer or in held: nothing reads the
// list between its read and its examination.
struct ListCursor {
    NameIndex* index;
    LineFile* list;
    uint8_t nameColumn;
    int32_t lineCount;  // lines examined so far, the skipped ones included
    bool keyWaiting;    // seen at a hundredth line: the list ends after it
    bool holding;       // heldLine is the next line to examine
    bool filtered;      // the index's quick answer let the line through already
    int bucket;         // the index's bucket of the line's key
    Text line;          // the line under examination
    Text heldLine;
    WorkString copy;
    WorkString held;
};

ListCursor Cursor;               // static: its strings are kept off the stack
char UpperStart[WorkString::Capacity];  // the start of the line under examination, upper-cased
uint16_t Found[NameTableSize];   // the entries found for it, in table order

ListCursor& StartCursor(NameIndex& index, LineFile& list, uint8_t nameColumn) {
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
        return c.heldLine;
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

// The start of the line that the name rules look at, upper-cased: a name's
// first occurrence at the name column or before it ends within the name
// column's first 12 characters, so the rest of the line cannot change
// whether it matches.
Text UpperLineStart(Text line, uint8_t nameColumn) {
    int n = nameColumn - 1 + NameCapacity;
    if (n > line.length) n = line.length;
    if (n > int(sizeof UpperStart)) n = int(sizeof UpperStart);  // a list line is never longer
    for (int i = 0; i < n; ++i) UpperStart[i] = UpperChar(line.data[i]);
    return Text{UpperStart, n};
}

// The entries that match the line, in table order, written to Found. The
// index looks at the few characters at the name column first (its quick
// answer, unless the line came through it), so most lines are neither
// copied nor upper-cased.
int FindEntries(const NameTable& table, ListCursor& c) {
    if (!c.filtered && NoCandidates(*c.index, c.line, c.nameColumn)) return 0;
    c.bucket = CandidateBucket(*c.index, c.line, c.nameColumn);
    if (c.bucket == 0) return 0;
    return IndexedMatches(*c.index, table, c.bucket, UpperLineStart(c.line, c.nameColumn), c.nameColumn, Found);
}

// Copies the continuation lines that follow and holds back the first line
// that is none, each line as it lies in the buffer where it lies whole.
// Runs without the automatic check: a failure stays pending (AtEnd then says
// true, ending the copy) and is caught by MatchList's next checked statement.
void CopyContinuationLines(ListCursor& c, LineFile& filesBbs) {
    while (!AtEnd(*c.list)) {
        Text line = ReadLineView(*c.list, c.held);
        if (line.length == 0 || line.data[0] != ' ') {
            c.heldLine = line;
            c.holding = true;
            return;
        }
        WriteText(filesBbs, line);
        EndLine(filesBbs);
    }
}

// Every entry found gets its entry line from the same list line; only the
// first is followed by the continuation lines, which are not kept in memory.
// A line with more than one entry is copied first where the continuation
// copy could read over it.
void WriteFoundEntries(NameTable& table, ListCursor& c, LineFile& filesBbs, int count, uint8_t descColumn) {
    char entryLine[WorkString::Capacity];
    for (int k = 0; k < count; ++k) {
        Name& entry = table.entries[Found[k]];
        --table.missingCount;
        WriteText(filesBbs, Text{entryLine, EntryLineBytes(entry, c.line, descColumn, entryLine)});
        xEndLine(filesBbs);
        EntryFound(*c.index, c.bucket);
        entry.Clear();
        if (k > 0) continue;
        if (count > 1 && c.line.data != c.copy.chars) {
            Assign(c.copy, c.line);
            c.line = c.copy.View();
        }
        CopyContinuationLines(c, filesBbs);
    }
}

}  // namespace

int32_t MatchList(NameTable& table, NameIndex& index, LineFile& list, LineFile& filesBbs, uint8_t nameColumn,
                  uint8_t descColumn, const MatchWatch& watch) {
    ListCursor& cursor = StartCursor(index, list, nameColumn);
    while (NextLine(cursor, table, watch)) {
        int count = FindEntries(table, cursor);
        WriteFoundEntries(table, cursor, filesBbs, count, descColumn);
    }
    return cursor.lineCount;
}

int EntryLineBytes(const Name& name, Text listLine, uint8_t descColumn, char line[WorkString::Capacity]) {
    Text shown = name.View();
    if (shown.length > 0 && shown.data[shown.length - 1] == '.') --shown.length;
    std::memcpy(line, shown.data, static_cast<size_t>(shown.length));
    std::memset(line + shown.length, ' ', static_cast<size_t>(EntryNameWidth - shown.length));
    int start = descColumn < 1 ? 1 : descColumn;
    int rest = listLine.length - start + 1;
    int room = WorkString::Capacity - EntryNameWidth;
    int taken = rest <= 0 ? 0 : rest < room ? rest : room;
    std::memcpy(line + EntryNameWidth, listLine.data + start - 1, static_cast<size_t>(taken));
    return EntryNameWidth + taken;
}

WorkString EntryLine(const Name& name, Text listLine, uint8_t descColumn) {
    WorkString line;
    line.length = static_cast<uint8_t>(EntryLineBytes(name, listLine, descColumn, line.chars));
    return line;
}
