// The cost per list line of finding the entries that pass the name tests:
// the name index against the literal walk over the whole table, for tables
// of 25 to 4000 names and lines that name no entry (the common case).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

void Indexed(benchmark::State& state) {
    std::mt19937 rng(1);
    FillTable(static_cast<int>(state.range(0)), rng);
    std::vector<std::string> lines = Lines(rng);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& s = lines[i++ & 4095];
        Text line{s.data(), static_cast<int>(s.size())};
        int bucket = CandidateBucket(line, 1);
        int count = 0;
        if (bucket != 0) count = IndexedMatches(Names, bucket, UpperCase(line).View(), 1, Passing);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void Literal(benchmark::State& state) {
    std::mt19937 rng(1);
    FillTable(static_cast<int>(state.range(0)), rng);
    std::vector<std::string> lines = Lines(rng);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& s = lines[i++ & 4095];
        WorkString upper = UpperCase(Text{s.data(), static_cast<int>(s.size())});
        benchmark::DoNotOptimize(LiteralMatches(Names, upper.View(), 1, Passing));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(Indexed)->Arg(25)->Arg(400)->Arg(4000);
BENCHMARK(Literal)->Arg(25)->Arg(400)->Arg(4000);
BENCHMARK_MAIN();
