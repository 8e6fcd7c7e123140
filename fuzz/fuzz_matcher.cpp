// The matcher, differentially: the same names and the same list go through
// MatchList (the program's way, with the name index), through the literal
// walk over the whole table (the reference the unit tests share), and
// through a model of the matching written here from its rules; FILES.BBS,
// the line count, MissingCount and the table afterwards must be the same
// byte for byte.
// Names are 8.3 names as the directory search reports them (upper case),
// half of them taken from the list's own lines so that matches are common;
// at most 64, and fewer for a long list, so the walk over the whole table,
// which costs every name for every line, keeps each input quick. Every file
// is a file in memory.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/descfind/literal_matches.h"
#include "fuzz_check.h"
#include "line_file.h"
#include "../tests/support/line_model.h"
#include "match_list.h"
#include "memory_files.h"
#include "name_index.h"
#include "name_table.h"

namespace {

constexpr char ListName[] = "LIST.LST";
constexpr size_t NameWalkBudget = 64 * 512;  // names times list bytes

// Characters DOS allows in names, upper case only (the search upper-cases).
const char NameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^_`{}~\x80\x8E\x99\xE1";

std::string Plain83(FuzzedDataProvider& in) {
    std::string name;
    int base = in.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < base; i++) name += NameCharacters[in.ConsumeIntegralInRange<size_t>(0, sizeof NameCharacters - 2)];
    int ext = in.ConsumeIntegralInRange<int>(0, 3);
    if (ext > 0) name += '.';
    for (int i = 0; i < ext; i++) name += NameCharacters[in.ConsumeIntegralInRange<size_t>(0, sizeof NameCharacters - 2)];
    return name;
}

// The word at the name column of one of the list's lines, made an 8.3 name
// if it can be one: upper-cased, cut at a blank, at most 8 + 1 + 3.
std::string FromList(const std::vector<std::string_view>& lines, size_t pick, int nameColumn) {
    if (lines.empty()) return "";
    std::string_view line = lines[pick % lines.size()];
    if (static_cast<size_t>(nameColumn) > line.size()) return "";
    std::string word;
    for (size_t i = static_cast<size_t>(nameColumn - 1); i < line.size() && line[i] != ' ' && line[i] != '\r'; i++) {
        char c = line[i];
        word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    size_t dot = word.find('.');
    std::string base = word.substr(0, dot == std::string::npos ? word.size() : dot);
    std::string ext = dot == std::string::npos ? "" : word.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return "";
    for (char c : word) {
        if (static_cast<unsigned char>(c) <= ' ' || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr) return "";
    }
    return ext.empty() ? base : base + "." + ext;
}

// No key ever waits and the progress text goes nowhere: the matcher runs
// without a console.
bool NoKey() { return false; }
void NoProgress(int32_t, uint16_t) {}
const MatchWatch NoWatch{.keyWaiting = NoKey, .showProgress = NoProgress};

struct Outcome {
    std::string_view filesBbs;  // as written, viewed where it lies
    int32_t lineCount;
    uint16_t missing;
    std::string table;
};

NameIndex Index;  // the index of Run's table

int32_t IndexedMatchList(NameTable& table, LineFile& list, LineFile& filesBbs, uint8_t nameColumn, uint8_t descColumn,
                         const MatchWatch& watch) {
    return MatchList(table, Index, list, filesBbs, nameColumn, descColumn, watch);
}

Outcome Run(const std::vector<std::string>& names, const char* list, const char* out, uint8_t nameColumn,
            uint8_t descColumn, ListMatcher matcher) {
    static NameTable table;  // static: a full table is too large for the stack
    ClearNames(table);
    for (const std::string& n : names) AddName(table, Text{n.data(), static_cast<int>(n.size())});
    BuildNameIndex(Index, table);

    static std::vector<char> area(32768);
    static LineFile listFile, filesBbs;
    std::memset(&listFile, 0, sizeof listFile);
    std::memset(&filesBbs, 0, sizeof filesBbs);
    BindName(listFile, Lit(list));
    SetBuffer(listFile, area.data(), static_cast<uint16_t>(area.size()));
    OpenForReading(listFile);
    BindName(filesBbs, Lit(out));
    CreateForWriting(filesBbs);
    ExpectSameNumber("opening the files", PendingIoError, 0);

    Outcome outcome;
    outcome.lineCount =
        table.missingCount == 0 ? 0 : matcher(table, listFile, filesBbs, nameColumn, descColumn, NoWatch);
    CloseLineFile(listFile);
    CloseLineFile(filesBbs);
    ExpectSameNumber("after the list", PendingIoError, 0);
    outcome.filesBbs = MemoryFileBytes(out);
    outcome.missing = table.missingCount;
    int nonEmpty = 0;
    for (int i = 1; i <= table.nameCount; i++) {
        outcome.table += std::string(table.entries[i].chars, table.entries[i].length) + "|";
        nonEmpty += table.entries[i].length > 0;
    }
    ExpectSameNumber("MissingCount against the non-empty entries", table.missingCount, nonEmpty);
    return outcome;
}

// The matching as its rules read, on the same names: every non-empty entry
// is tested against the upper-cased line (its whole text, then its base up
// to and including the first ".", at the name column by first occurrence);
// the first entry found for a line is followed by the continuation lines
// (lines beginning with a blank), the line after them is examined next.
[[clang::no_sanitize("coverage")]] Outcome Model(const std::vector<std::string>& names, const std::string& listBytes,
                                                  int nameColumn, int descColumn) {
    // static: the strings keep their room from line to line and input to input
    static std::string filesBbs, held, current, upper, line;
    static ModelFile list;
    filesBbs.clear();
    std::vector<std::string> table;
    for (const std::string& n : names) table.push_back(n.find('.') == std::string::npos ? n + "." : n);
    int missing = static_cast<int>(table.size());
    list.bytes = listBytes;
    list.next = 0;
    Outcome outcome{{}, 0, 0, ""};
    auto position = [](const std::string& pattern, const std::string& text) -> int {
        if (pattern.empty()) return 0;
        size_t at = text.find(pattern);
        return at == std::string::npos ? 0 : static_cast<int>(at + 1);
    };
    bool holding = false;
    while (!((!holding && list.AtEnd()) || missing == 0)) {
        outcome.lineCount++;
        current = holding ? held : list.ReadLine(255);
        holding = false;
        if (current.empty()) continue;
        upper = current;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        bool first = true;
        for (std::string& entry : table) {
            if (entry.empty()) continue;
            std::string base = entry.substr(0, entry.find('.') + 1);
            if (position(entry, upper) != nameColumn && position(base, upper) != nameColumn) continue;
            missing--;
            std::string shown = entry.back() == '.' ? entry.substr(0, entry.size() - 1) : entry;
            while (shown.size() < 13) shown += ' ';
            line = shown;
            if (static_cast<size_t>(descColumn) <= current.size()) line.append(current, static_cast<size_t>(descColumn - 1));
            filesBbs.append(line, 0, 255);
            filesBbs += "\r\n";
            entry.clear();
            if (!first) continue;
            first = false;
            while (!list.AtEnd()) {
                const std::string& next = list.ReadLine(255);
                if (next.empty() || next[0] != ' ') {
                    held = next;
                    holding = true;
                    break;
                }
                filesBbs += next;
                filesBbs += "\r\n";
            }
        }
    }
    outcome.filesBbs = filesBbs;
    outcome.missing = static_cast<uint16_t>(missing);
    for (const std::string& entry : table) outcome.table += entry + "|";
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TakeIoError();

    FuzzedDataProvider in(data, size);
    uint8_t nameColumn = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint8_t>(1, 16) : in.ConsumeIntegralInRange<uint8_t>(1, 255);
    uint8_t descColumn = in.ConsumeIntegralInRange<uint8_t>(1, 255);
    int nameCount = in.ConsumeIntegralInRange<int>(0, 64);
    uint8_t picks[64 * 2];
    size_t pickCount = in.ConsumeData(picks, static_cast<size_t>(nameCount) * 2);
    // static: the list and the lists of lines and names keep their room from input to input
    static std::string listBytes;
    listBytes.resize(in.remaining_bytes());
    in.ConsumeData(listBytes.data(), listBytes.size());

    static std::vector<std::string_view> lines;
    lines.clear();
    size_t start = 0;
    for (size_t i = 0; i <= listBytes.size(); i++) {
        if (i == listBytes.size() || listBytes[i] == '\n') {
            lines.push_back(std::string_view(listBytes).substr(start, i - start));
            start = i + 1;
        }
    }
    // The walk over the whole table costs every name for every byte of the
    // list: a long list gets a smaller table (64 names up to 512 bytes, 8 at
    // 4096), so no input costs more than 64 names on 512 bytes.
    size_t nameRoom = listBytes.size() <= NameWalkBudget / 64 ? 64 : NameWalkBudget / listBytes.size();
    if (pickCount > nameRoom * 2) pickCount = nameRoom * 2;
    FuzzedDataProvider nameInput(picks, pickCount);
    static std::vector<std::string> names;
    names.clear();
    for (size_t k = 0; k + 1 < pickCount; k += 2) {
        std::string name = (picks[k] & 1) ? FromList(lines, picks[k + 1] * 251u + k, nameColumn) : "";
        if (name.empty()) name = Plain83(nameInput);
        names.push_back(name);
    }
    PutMemoryFile(ListName, listBytes);

    Outcome indexed = Run(names, ListName, "INDEXED.BBS", nameColumn, descColumn, IndexedMatchList);
    Outcome literal = Run(names, ListName, "LITERAL.BBS", nameColumn, descColumn, LiteralMatchList);
    ExpectSame("FILES.BBS (index against table walk)", indexed.filesBbs, literal.filesBbs);
    ExpectSameNumber("line count", indexed.lineCount, literal.lineCount);
    ExpectSameNumber("MissingCount", indexed.missing, literal.missing);
    ExpectSame("NameTable afterwards", indexed.table, literal.table);
    Outcome model = Model(names, listBytes, nameColumn, descColumn);
    ExpectSame("FILES.BBS (table walk against the model)", literal.filesBbs, model.filesBbs);
    ExpectSameNumber("line count (model)", literal.lineCount, model.lineCount);
    ExpectSameNumber("MissingCount (model)", literal.missing, model.missing);
    ExpectSame("NameTable afterwards (model)", literal.table, model.table);
    return 0;
}
