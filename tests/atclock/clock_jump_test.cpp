// ATCLOCK under a clock that jumps: the faked clock is read from a file the
// test rewrites while the program waits (a daylight-saving start or end in
// two zones, a resume from suspend, a clock set right by NTP and a short
// step after it). Each reading stands still until the next rewrite, so
// every clock text and every line on standard error is known exactly.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "atclock_runs.h"
#include "emulation.h"

namespace {

struct Reading {
    std::string utc;    // the instant the clock file names
    std::string shown;  // the clock text it gives in the zone
};

struct JumpCase {
    std::string name;
    std::string zone;
    bool realBootClock;  // the boot-time clock runs on as the host's (NTP); else it steps too (a resume)
    std::string target;
    std::vector<Reading> readings;  // each shown twice at least before the next, the last one once
    bool commandRuns;               // at the last reading
    std::vector<std::string> warnings;
};

const std::string Starting = "; starting the command now";

const JumpCase Cases[] = {
    // The night of the daylight-saving start: 02:30 never shows.
    {"BerlinSpringForward", "Europe/Berlin", false, "02:30",
     {{"2027-03-28 00:59:59", "01:59:59"}, {"2027-03-28 01:00:00", "03:00:00"}}, true,
     {"the clock went from 2027-03-28 01:59:59 to 2027-03-28 03:00:00 without showing 02:30" + Starting}},
    {"NewYorkSpringForward", "America/New_York", false, "02:30",
     {{"2027-03-14 06:59:59", "01:59:59"}, {"2027-03-14 07:00:00", "03:00:00"}}, true,
     {"the clock went from 2027-03-14 01:59:59 to 2027-03-14 03:00:00 without showing 02:30" + Starting}},
    // The night of the daylight-saving end: the clock goes back from 02:59:59
    // summer time to 02:00:00 winter time, which meets nothing; 02:30 is met
    // when a reading shows it, without a word.
    {"BerlinFallBack", "Europe/Berlin", false, "02:30",
     {{"2027-10-31 00:59:59", "02:59:59"}, {"2027-10-31 01:00:00", "02:00:00"}, {"2027-10-31 01:30:00", "02:30:00"}},
     true, {}},
    // A resume from suspend: the boot-time clock counts the night too.
    {"ResumeFromSuspend", "UTC", false, "23:30",
     {{"2027-06-01 22:00:00", "22:00:00"}, {"2027-06-02 06:00:00", "06:00:00"}}, true,
     {"the clock went from 2027-06-01 22:00:00 to 2027-06-02 06:00:00 without showing 23:30" + Starting}},
    // A clock set right by NTP, 33 hours ahead of the time that passed: no
    // night went by, and the wait goes on. A later step that passes nothing
    // says nothing; a short step over 23:30 then meets it.
    {"SetRightThenShortStep", "Europe/Berlin", true, "23:30",
     {{"2027-06-01 20:00:00", "22:00:00"},
      {"2027-06-03 05:00:00", "07:00:00"},
      {"2027-06-03 21:29:59", "23:29:59"},
      {"2027-06-03 21:31:00", "23:31:00"}},
     true,
     {"the clock went from 2027-06-01 22:00:00 to 2027-06-03 07:00:00, more than three hours ahead of the time that "
      "passed: read as the clock being set right, not as 23:30 gone by; waiting for the next 23:30",
      "the clock went from 2027-06-03 23:29:59 to 2027-06-03 23:31:00 without showing 23:30" + Starting}},
};

TEST(AtclockClockJump, TheTargetIsMetAsTheJumpSays) {
    KV_LEAVE_OUT_UNDER_EMULATION(PreloadReachesHostShell);
    for (const JumpCase& c : Cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string clock = dir.At("clock");
        SetClockFile(clock, c.readings[0].utc);
        Launch options = {.env = ClockFromFile(clock, c.zone, c.realBootClock), .timeoutMs = 30000};
        options.env.push_back("COMSPEC=" + WriteRecorder(dir));
        // The clock text of one reading seen twice: the wait went on past it.
        std::string shown;
        for (size_t i = 0; i + 1 < c.readings.size(); ++i) {
            const std::string next = c.readings[i + 1].utc;
            options.steps.push_back(
                {.when = "\r" + c.readings[i].shown, .times = 2, .act = [clock, next] { SetClockFile(clock, next); }});
            shown += "(\\r" + c.readings[i].shown + "){2,}";
        }
        shown += "\\r" + c.readings.back().shown;
        Ending r = RunProgram(ATCLOCK_BIN, {c.target, "rec"}, options);
        ASSERT_FALSE(r.timedOut) << Escaped(r.out) << Escaped(r.err);
        EXPECT_EQ(r.exitCode, 0);
        std::string before = StartText + "\r\n\nStarting: rec  at time " + c.target + "\r\n";
        ASSERT_EQ(r.out.substr(0, before.size()), before) << Escaped(r.out);
        EXPECT_TRUE(std::regex_match(r.out.substr(before.size()), std::regex(shown))) << Escaped(r.out);
        std::string err;
        for (const std::string& warning : c.warnings) err += "atclock: warning: " + warning + "\n";
        if (c.commandRuns) err += "atclock: warning: " + dir.At("record.sh") + ": the command ended with exit code 7\n";
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(dir.Read("args"), c.commandRuns ? "/C\nrec\n" : "");
    }
}

}  // namespace
