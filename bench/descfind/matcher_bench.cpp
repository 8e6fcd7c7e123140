// The cost per list line of finding the entries that match by the name
// rules: the name index against the literal walk over the whole table, for
// tables of 25 to 4000 names and lines that name no entry (the common
// case); the run over lines in the buffer that the index turns away; and
// the filter's word and its hash.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../../tests/descfind/literal_matches.h"
#include "line_ends.h"
#include "line_file.h"
#include "match_list.h"
#include "name_index.h"
#include "name_keys.h"
#include "name_table.h"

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
NameIndex Index;

void FillTable(int count, std::mt19937& rng) {
    ClearNames(Names);
    while (Names.nameCount < count) {
        std::string name = RandomName(rng);
        AddName(Names, Text{name.data(), static_cast<int>(name.size())});
    }
    BuildNameIndex(Index, Names);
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

uint16_t Found[NameTableSize];

// The program's way: the index first, the whole line upper-cased only for
// a line with candidates.
int IndexedCount(Text line) {
    if (NoCandidates(Index, line, 1)) return 0;
    int bucket = CandidateBucket(Index, line, 1);
    return bucket == 0 ? 0 : IndexedMatches(Index, Names, bucket, UpperCase(line).View(), 1, Found);
}

int LiteralCount(Text line) { return LiteralMatches(Names, UpperCase(line).View(), 1, Found); }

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

// A 32768-byte buffer of the lines, CR LF after each; returns the bytes used.
char ListBuffer[32768];
int FillListBuffer(std::mt19937& rng) {
    int size = 0;
    for (const std::string& line : Lines(rng)) {
        if (size + static_cast<int>(line.size()) + 2 > static_cast<int>(sizeof ListBuffer)) break;
        std::memcpy(ListBuffer + size, line.data(), line.size());
        size += static_cast<int>(line.size());
        ListBuffer[size++] = '\r';
        ListBuffer[size++] = '\n';
    }
    return size;
}

// The list's run over the lines the index's quick answer turns away, as
// the program meets them: a full buffer skipped in runs of 99, the few lines
// it lets through taken one at a time. Items are lines.
void LinesInBuffer(benchmark::State& state) {
    std::mt19937 rng(1);
    FillTable(4000, rng);
    int size = FillListBuffer(rng);
    auto turnedAway = [](Text line) { return NoCandidates(Index, line, 1); };
    static LineFile list;
    list.state = FileState::OpenForReading;
    list.buffer = ListBuffer;
    list.bufferSize = sizeof ListBuffer;
    int64_t lines = 0;
    for (auto _ : state) {
        list.position = 0;
        list.end = list.textEnd = static_cast<uint16_t>(size);
        list.marked = 0;  // as after another file's fill: marked at the first run
        while (list.position < size) {
            int skipped = SkipLinesInPlace(list, 99, 255, turnedAway);
            lines += skipped;
            if (skipped == 0) {  // a line let through, or the last one
                Text line;
                if (!ReadLineInPlace(list, line, 255)) break;
                ++lines;
            }
        }
    }
    state.SetItemsProcessed(lines);
}

// The filter's word of every line and its hash, as the quick answer takes
// them. Items are lines.
void FilterWords(benchmark::State& state) {
    std::mt19937 rng(1);
    std::vector<std::string> lines = Lines(rng);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& s = lines[i++ & 4095];
        benchmark::DoNotOptimize(FilterHash(FilterWordAt(s.data(), static_cast<int>(s.size()))));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The stops of a full list buffer marked by one form, as a fill marks them:
// each form this processor has (the chosen one labelled; memchr is the
// portable build's). Bytes are the buffer's bytes.
void StopsInBuffer(benchmark::State& state, ScanForm form) {
    std::mt19937 rng(1);
    int size = FillListBuffer(rng);
    StopMarker marker = MarkerOf(form);
    if (marker == nullptr) {
        state.SkipWithError("not on this processor or in this build");
        return;
    }
    if (form == ChosenScanForm()) state.SetLabel("chosen");
    static uint64_t marks[MarkWordsMax];
    for (auto _ : state) {
        benchmark::DoNotOptimize(marker(ListBuffer, size, marks));
        benchmark::DoNotOptimize(marks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

}  // namespace

BENCHMARK_CAPTURE(StopsInBuffer, AVX512, ScanForm::Avx512);
BENCHMARK_CAPTURE(StopsInBuffer, AVX2, ScanForm::Avx2);
BENCHMARK_CAPTURE(StopsInBuffer, SSE2, ScanForm::Sse2);
BENCHMARK_CAPTURE(StopsInBuffer, NEON, ScanForm::Neon);
BENCHMARK_CAPTURE(StopsInBuffer, memchr, ScanForm::Memchr);
BENCHMARK(LinesInBuffer);
BENCHMARK(FilterWords);
BENCHMARK(Indexed)->Arg(25)->Arg(400)->Arg(4000);
BENCHMARK(Literal)->Arg(25)->Arg(400)->Arg(4000);
BENCHMARK_MAIN();
