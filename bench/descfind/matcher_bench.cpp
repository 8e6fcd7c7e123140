// The cost per list line of finding the entries that pass the name tests:
// the name index against the literal walk over the whole table, for tables
// of 25 to 4000 names and lines that name no entry (the common case).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "line_file.h"
#include "lines_in_place.h"
#include "match_list.h"
#include "name_index.h"
#include "name_table.h"
#include "name_tests.h"

namespace {

std::string RandomName(std::mt19937& rng) {
    static const char alpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static const char* const exts[] = {"ZIP", "ARJ", "LZH", "TXT", "EXE"};
    std::string s;
    int length = 3 + static_cast<int>(rng() % 6);
    for (int i = 0; i < length; ++i) s += alpha[rng() % 36];
    return s + "." + exts[rng() % 5];
}

NameTable Names;

void FillTable(int count, std::mt19937& rng) {
    ClearNames(Names);
    while (Names.nameCount < count) {
        std::string name = RandomName(rng);
        AddName(Names, Text{name.data(), static_cast<int>(name.size())});
    }
    BuildNameIndex(Names);
}

std::vector<std::string> Lines(std::mt19937& rng) {
    std::vector<std::string> lines;
    for (int i = 0; i < 4096; ++i) {
        char line[128];
        std::string name = RandomName(rng);
        std::snprintf(line, sizeof line, "%-12s%9d  01-02-94  Description of %s", name.c_str(),
                      static_cast<int>(rng() % 999999), name.c_str());
        lines.emplace_back(line);
    }
    return lines;
}

uint16_t Passing[NameTableSize];

// The program's way: the index first, the whole line upper-cased only for
// a line with candidates.
int IndexedCount(Text line) {
    int bucket = CandidateBucket(line, 1);
    return bucket == 0 ? 0 : IndexedMatches(Names, bucket, UpperCase(line).View(), 1, Passing);
}

int LiteralCount(Text line) { return LiteralMatches(Names, UpperCase(line).View(), 1, Passing); }

// A table of range(0) names, then one list line per iteration through Count
// (a template argument, so the call is direct as in the program).
template <int (*Count)(Text)>
void MatchLines(benchmark::State& state) {
    std::mt19937 rng(1);
    FillTable(static_cast<int>(state.range(0)), rng);
    std::vector<std::string> lines = Lines(rng);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& s = lines[i++ & 4095];
        benchmark::DoNotOptimize(Count(Text{s.data(), static_cast<int>(s.size())}));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void Indexed(benchmark::State& state) { MatchLines<IndexedCount>(state); }
void Literal(benchmark::State& state) { MatchLines<LiteralCount>(state); }

// The list's run over lines without candidates, as the program meets them:
// a 32768-byte buffer of CR LF lines handed over in runs of 99, the few
// lines with candidates stepped over. Items are lines.
void LinesInBuffer(benchmark::State& state) {
    std::mt19937 rng(1);
    FillTable(4000, rng);
    static char buffer[32768];
    int size = 0;
    for (const std::string& line : Lines(rng)) {
        if (size + static_cast<int>(line.size()) + 2 > static_cast<int>(sizeof buffer)) break;
        std::memcpy(buffer + size, line.data(), line.size());
        size += static_cast<int>(line.size());
        buffer[size++] = '\r';
        buffer[size++] = '\n';
    }
    static LineFile list;
    list.state = FileState::OpenForReading;
    list.buffer = buffer;
    list.bufferSize = sizeof buffer;
    int64_t lines = 0;
    for (auto _ : state) {
        list.position = 0;
        list.end = list.textEnd = static_cast<uint16_t>(size);
        while (list.position < size) {
            int passed = PassLinesWithoutCandidates(list, 99, 255, 1);
            lines += passed;
            if (passed == 0) {  // a line with candidates, or the last one
                Text line;
                if (!ReadLineInPlace(list, line, 255)) break;
                ++lines;
            }
        }
    }
    state.SetItemsProcessed(lines);
}

}  // namespace

BENCHMARK(LinesInBuffer);
BENCHMARK(Indexed)->Arg(25)->Arg(400)->Arg(4000);
BENCHMARK(Literal)->Arg(25)->Arg(400)->Arg(4000);
BENCHMARK_MAIN();
