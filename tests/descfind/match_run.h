// Drives a list matcher directly (MatchList, or the literal walk that is
// its reference): fills the name table, runs one or more lists
// (files in a scratch directory) into a FILES.BBS and a console file, and
// returns every observable result of the run.
#pragma once

#include <string>
#include <vector>

#include "literal_matches.h"
#include "match_list.h"
#include "name_index.h"
#include "name_table.h"
#include "scratch_dir.h"

// The table the tests fill and the matcher works on, and its index.
extern NameTable TestNames;
extern NameIndex TestIndex;

// MatchList with TestIndex (build it first), as a ListMatcher.
int32_t IndexedMatchList(NameTable& table, LineFile& list, LineFile& filesBbs, uint8_t nameColumn, uint8_t descColumn,
                         const MatchWatch& watch);

// Stores the names as the scan would, in this order; all of them missing.
void FillTable(const std::vector<std::string>& names);

struct MatchOutcome {
    std::string filesBbs;
    std::string console;
    std::vector<int32_t> lineCounts;
    std::vector<int> missingAfter;
    std::vector<std::string> tableAfter;
};

// Runs the lists in order against TestNames (build TestIndex first for
// IndexedMatchList), with the program's key test and progress text.
MatchOutcome RunLists(const ScratchDir& dir, const std::vector<std::string>& lists, uint8_t nameColumn,
                      uint8_t descColumn, ListMatcher matcher);
