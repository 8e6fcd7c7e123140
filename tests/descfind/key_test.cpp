// A key waiting while a list is searched: the list stops after its next
// hundredth line, which is still examined. Runs in a process of its own, as
// the key-waiting test keeps what it has seen of standard input.
#include <gtest/gtest.h>
#include <unistd.h>

#include "match_run.h"
#include "name_index.h"
#include "name_table.h"

TEST(MatchListKey, WaitingKeyStopsAtTheHundredthLine) {
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(write(keys[1], "x", 1), 1);
    dup2(keys[0], 0);
    std::string list;
    for (int i = 0; i < 99; ++i) list += "NOPE.TXT  no\r\n";
    list += "FOO.ARJ   the hundredth line\r\n";
    for (int i = 0; i < 150; ++i) list += "NOPE.TXT  no\r\n";
    list += "BAR.ZIP   never reached\r\n";
    FillTable({"BAR.ZIP", "FOO.ZIP"});
    BuildNameIndex(TestIndex, TestNames);
    ScratchDir dir;
    MatchOutcome outcome = RunLists(dir, {list}, 1, 11, IndexedMatchList);
    EXPECT_EQ(outcome.lineCounts, std::vector<int32_t>{100});
    EXPECT_EQ(outcome.console, "\rLines: 100, missing 2      ");
    EXPECT_EQ(outcome.filesBbs, "FOO.ZIP      the hundredth line\r\n");
    EXPECT_EQ(outcome.missingAfter, std::vector<int>{1});
}
