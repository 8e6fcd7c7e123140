#include "match_run.h"

#include <gtest/gtest.h>

#include <cstring>

#include "line_file.h"
#include "name_table.h"

namespace {

Text T(const std::string& s) { return Text{s.data(), static_cast<int>(s.size())}; }

void OpenForWriting(LineFile& file, const std::string& path) {
    std::memset(&file, 0, sizeof file);
    BindName(file, T(path));
    CreateForWriting(file);
    EXPECT_EQ(TakeIoError(), 0) << path;
}

}  // namespace

void FillTable(const std::vector<std::string>& names) {
    for (int i = 1; i <= NameTableSize; ++i) NameTable[i].Clear();
    NameCount = 0;
    for (const std::string& name : names) StoreName(++NameCount, T(name));
    MissingCount = NameCount;
}

MatchOutcome RunLists(const ScratchDir& dir, const std::vector<std::string>& lists, uint8_t nameColumn,
                      uint8_t descColumn, MatchMethod method) {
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
        outcome.lineCounts.push_back(MatchList(list, filesBbs, nameColumn, descColumn, method));
        outcome.missingAfter.push_back(MissingCount);
        CloseLineFile(list);
    }
    CloseLineFile(filesBbs);
    CloseLineFile(StandardOutput);
    EXPECT_EQ(TakeIoError(), 0);
    for (int i = 1; i <= NameCount; ++i) outcome.tableAfter.emplace_back(NameTable[i].chars, NameTable[i].length);
    outcome.filesBbs = dir.Read("files.bbs");
    outcome.console = dir.Read("console");
    return outcome;
}
