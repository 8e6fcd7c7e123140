// The end list as the platform runs it: for a way out, the entries marked
// for it and no other, each once, in the list's order; none handed down,
// nothing runs.
#include <gtest/gtest.h>

#include <string>

#include "platform.h"

namespace {

std::string ran;

void First() { ran += '1'; }
void Second() { ran += '2'; }
void Third() { ran += '3'; }

constexpr EndWork Listed[] = {
    {First, RunsFor(WayOut::PlainEnd, WayOut::ErrorStop)},
    {Second, RunsFor(WayOut::ErrorStop, WayOut::Break, WayOut::EndSignal)},
    {Third, RunsFor(WayOut::DivideFault, WayOut::ErrorStop)},
};

TEST(EndList, RunsWhatIsMarkedForTheWayOutInOrder) {
    const struct {
        WayOut way;
        const char* runs;
    } cases[] = {
        {WayOut::PlainEnd, "1"},   {WayOut::ErrorStop, "123"}, {WayOut::Break, "2"},
        {WayOut::EndSignal, "2"},  {WayOut::DivideFault, "3"}, {WayOut::InHandler, ""},
        {WayOut::LibraryExit, ""},
    };
    HandDownEndList(Listed);
    for (const auto& c : cases) {
        ran.clear();
        RunEndList(c.way);
        EXPECT_EQ(ran, c.runs) << static_cast<int>(c.way);
    }
    HandDownEndList(nullptr, 0);
    ran.clear();
    RunEndList(WayOut::ErrorStop);
    EXPECT_EQ(ran, "") << "no list handed down";
}

}  // namespace
