// The error report's exact text, the failure note that goes with the
// pending code, and the heap arena's first fit, in process; the stops
// themselves are seen from outside in the stop tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "dos_errors.h"
#include "error_stop.h"
#include "heap.h"
#include "line_file.h"

namespace {

// The high 16 bits of place print before the colon and the low 16 after it, each as four hex
// digits: 0x00A0000F gives 00A0:000F.
struct ReportCase { uint8_t number; uint32_t place; const char* expected; };
const ReportCase reportCases[] = {
    {2, 0x00001234, "Runtime error 002 at 0000:1234."},
    {203, 0x0001ABCD, "Runtime error 203 at 0001:ABCD."},
    {0, 0, "Runtime error 000 at 0000:0000."},
    {255, 0xFFFFFFFF, "Runtime error 255 at FFFF:FFFF."},
    {101, 0x00A0000F, "Runtime error 101 at 00A0:000F."},
};

TEST(ReportTest, FormatErrorReport) {
    for (const auto& c : reportCases) {
        char out[40];
        // The report is 31 characters long, and the text is compared by the returned length, so no
        // ending NUL is relied on.
        int n = FormatErrorReport(c.number, c.place, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected);
    }
}

TEST(ReportTest, PlaceIsTheOffsetInTheImage) {
    uint32_t a = PlaceOf(reinterpret_cast<const void*>(&FormatErrorReport));
    uint32_t b = PlaceOf(reinterpret_cast<const char*>(&FormatErrorReport) + 16);
    EXPECT_EQ(b - a, 16u);
    EXPECT_LT(a, 0x01000000u) << "a place inside the program, not a raw address";
}

// What standard error took while body ran.
template <typename Body>
std::string StandardErrorOf(Body body) {
    std::FILE* taken = std::tmpfile();
    int saved = dup(STDERR_FILENO);
    dup2(fileno(taken), STDERR_FILENO);
    body();
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(taken);
    for (int c; (c = std::fgetc(taken)) != EOF;) text += static_cast<char>(c);
    std::fclose(taken);
    return text;
}

// A note explains the failure it was made for and no other: a failure the
// runtime meets itself is never said with an earlier note of its code, a
// service's failure made pending is said with the service's note, and a
// note once said is spent. (The program's name is empty: this is no
// program.)
TEST(FailureNoteTest, ANoteExplainsOnlyTheFailureItWasMadeFor) {
    TakeIoError();
    LineFile closed{};
    BindName(closed, Lit("CLOSED.TXT"));
    std::string own = StandardErrorOf([&] {
        NoteFailure(Lit("elsewhere"), Lit("an earlier failure"), ErrorNotOpenForInput);
        WorkString line;
        ReadLine(closed, line);  // 104, met by the runtime itself
        SayFailure(TakeIoError());
    });
    EXPECT_EQ(own, ": runtime: file not open for reading (error 104)\n");
    LineFile missing{};
    BindName(missing, Lit("/nonexistent-kv/MISSING.TXT"));
    std::string noted = StandardErrorOf([&] {
        OpenForReading(missing);  // 3, noted by the open
        uint16_t failure = TakeIoError();
        SayFailure(failure);
        SayFailure(failure);
    });
    EXPECT_EQ(noted, ": /nonexistent-kv/MISSING.TXT: No such file or directory (error 3)\n"
                     ": runtime: failed (error 3)\n");
}

TEST(HeapTest, FirstFitReusesFreedRoomAndFillsTheArenaExactly) {
    uint8_t* a = static_cast<uint8_t*>(AllocBlock(32768));
    uint8_t* b = static_cast<uint8_t*>(AllocBlock(100));
    uint8_t* c = static_cast<uint8_t*>(AllocBlock(1000));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_GE(b, a + 32768);
    EXPECT_GE(c, b + 100);
    ReleaseBlock(b, 100);
    // The freed 100 bytes between a and c are the lowest gap that holds 50.
    EXPECT_EQ(AllocBlock(50), b) << "the first gap that holds the block";
    // The size given back is the 50 last allocated here, not the earlier 100.
    ReleaseBlock(b, 50);
    ReleaseBlock(a, 32768);
    ReleaseBlock(c, 1000);
    // Both blocks fit only if the three released ones have joined the free room behind them:
    // unjoined, about 66000 bytes would remain there, enough for 60000 but not for 40000 more.
    uint8_t* whole = static_cast<uint8_t*>(AllocBlock(60000));
    uint8_t* rest = static_cast<uint8_t*>(AllocBlock(40000));
    EXPECT_EQ(rest, whole + 60000) << "60000 and 40000 fill the 100000 bytes";
    whole[0] = rest[39999] = 1;
    ReleaseBlock(rest, 40000);
    ReleaseBlock(whole, 60000);
}

}  // namespace
