// Drives MatchList directly: fills the name table, runs one or more lists
// (files in a scratch directory) into a FILES.BBS and a console file, and
// returns every observable result of the run.
#pragma once

#include <string>
#include <vector>

#include "match_list.h"
#include "scratch_dir.h"

// Stores the names as the scan would, in this order; MissingCount = count.
void FillTable(const std::vector<std::string>& names);

struct MatchOutcome {
    std::string filesBbs;
    std::string console;
    std::vector<int32_t> lineCounts;
    std::vector<int> missingAfter;
    std::vector<std::string> tableAfter;
};

// Runs the lists in order against the current table (build the index first
// for MatchMethod::Indexed).
MatchOutcome RunLists(const ScratchDir& dir, const std::vector<std::string>& lists, uint8_t nameColumn,
                      uint8_t descColumn, MatchMethod method);
