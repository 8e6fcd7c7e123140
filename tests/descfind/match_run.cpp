/*
 * Runs a list matcher over scratch files and gathers what it wrote, counted and left in the table.
 * FillTable loads the shared TestNames, the caller builds TestIndex from it if the matcher is
 * IndexedMatchList, and RunLists then passes the table through the lists, which uses it up, so
 * each run needs a fresh fill.
 */
#include "match_run.h"

#include <gtest/gtest.h>

#include <cstring>

#include "line_file.h"
#include "name_table.h"
#include "platform.h"
#include "console_text.h"
#include "text_view.h"

namespace {

void OpenForWriting(LineFile& file, const std::string& path) {
    // Must come before BindName, as it wipes the whole record, a name from an earlier run
    // included.
    std::memset(&file, 0, sizeof file);
    BindName(file, T(path));
    CreateForWriting(file);
    EXPECT_EQ(TakeIoError(), 0) << path;
}

}  // namespace

NameTable TestNames;
NameIndex TestIndex;

int32_t IndexedMatchList(NameTable& table, LineFile& list, LineFile& filesBbs, uint8_t nameColumn, uint8_t descColumn,
                         const MatchWatch& watch) {
    // The index is fixed, so the table passed in must be the one TestIndex was built from.
    return MatchList(table, TestIndex, list, filesBbs, nameColumn, descColumn, watch);
}

void FillTable(const std::vector<std::string>& names) {
    // TestIndex is not touched here and still describes the old names until it is rebuilt.
    ClearNames(TestNames);
    for (const std::string& name : names) AddName(TestNames, T(name));
}

MatchOutcome RunLists(const ScratchDir& dir, const std::vector<std::string>& lists, uint8_t nameColumn,
                      uint8_t descColumn, ListMatcher matcher) {
    // One buffer serves all lists, since each is closed before the next is opened.
    static char listBuffer[32768];
    static LineFile list, filesBbs;
    MatchOutcome outcome;
    OpenForWriting(StandardOutput, dir.At("console"));
    OpenForWriting(filesBbs, dir.At("files.bbs"));
    for (size_t i = 0; i < lists.size(); ++i) {
        std::string name = "list" + std::to_string(i);
        dir.Write(name, lists[i]);
        std::memset(&list, 0, sizeof list);
        BindName(list, T(dir.At(name)));
        SetBuffer(list, listBuffer, sizeof listBuffer);
        OpenForReading(list);
        EXPECT_EQ(TakeIoError(), 0);
        const MatchWatch watch{.keyWaiting = KeyPressed, .showProgress = ShowProgress};
        outcome.lineCounts.push_back(matcher(TestNames, list, filesBbs, nameColumn, descColumn, watch));
        // The count carries over: with BAR.ZIP and FOO.ZIP missing, a list that describes only
        // FOO.ZIP leaves 1, and the next list starts from there.
        outcome.missingAfter.push_back(TestNames.missingCount);
        CloseLineFile(list);
    }
    CloseLineFile(filesBbs);
    CloseLineFile(StandardOutput);
    EXPECT_EQ(TakeIoError(), 0);
    // Entries count from 1; one that was found has been cleared and shows up as an empty string.
    for (int i = 1; i <= TestNames.nameCount; ++i) {
        outcome.tableAfter.emplace_back(TestNames.entries[i].chars, TestNames.entries[i].length);
    }
    outcome.filesBbs = dir.Read("files.bbs");
    outcome.console = dir.Read("console");
    return outcome;
}
