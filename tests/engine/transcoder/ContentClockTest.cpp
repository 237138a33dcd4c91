// How far an input's content has got: gaps count only up to the threshold,
// and a time far beyond the content so far breaks away.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/transcoder/ContentClock.h"

namespace {

constexpr int64_t Second = 1000000;
constexpr int64_t Threshold = 10 * Second;

struct TCase {
    const char* Name;
    std::vector<int64_t> Times;   // packet times in reading order, microseconds
    std::vector<int64_t> Breaks;  // those that break away (the clock skips them)
    int64_t Reach, Content, End;
};

TEST(ContentClock, Table)
{
    std::vector<int64_t> fiveSeconds;
    for (int64_t t = 0; t <= 5 * Second; t += Second / 25)
        fiveSeconds.push_back(t);
    std::vector<int64_t> apart = fiveSeconds;  // the pictures an hour after the sound
    apart.push_back(3600 * Second);
    std::vector<int64_t> halfHour;  // a packet a second, then a gap of 20 s
    for (int64_t t = 0; t <= 1800 * Second; t += Second)
        halfHour.push_back(t);
    halfHour.push_back(1820 * Second);
    // Each jump as large as a hostile file may make it without breaking away.
    const std::vector<int64_t> chain = {0,           10 * Second,  20 * Second, 40 * Second,
                                        70 * Second, 110 * Second, 160 * Second};

    const TCase cases[] = {
        {"five seconds", fiveSeconds, {}, 5 * Second, 5 * Second, 5 * Second},
        {"a stream an hour late, read last",
         apart,
         {3600 * Second},
         5 * Second,
         5 * Second,
         5 * Second},
        {"a stream an hour late, read first",
         {3600 * Second, 0, Second},
         {3600 * Second},
         Second,
         Second,
         Second},
        {"a gap of 20 s after half an hour",
         halfHour,
         {},
         1820 * Second,
         1810 * Second,
         1820 * Second},
        {"a gap of 20 s after 2 s",
         {0, 2 * Second, 22 * Second},
         {22 * Second},
         2 * Second,
         2 * Second,
         2 * Second},
        {"late times within the content",
         {0, 3 * Second, Second, 4 * Second},
         {},
         4 * Second,
         4 * Second,
         4 * Second},
        {"gaps add up to no more than the content",
         chain,
         {},
         160 * Second,
         60 * Second,
         120 * Second},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TContentClock clock;
        EXPECT_EQ(ContentEndTime(clock), INT64_MAX);
        StartContentClock(clock, 0);
        std::vector<int64_t> breaks;
        for (const int64_t t : c.Times) {
            if (BreaksAway(clock, t, Threshold))
                breaks.push_back(t);
            else
                AdvanceContentClock(clock, t, Threshold);
        }
        EXPECT_EQ(breaks, c.Breaks);
        EXPECT_EQ(clock.Reach, c.Reach);
        EXPECT_EQ(clock.Content, c.Content);
        EXPECT_EQ(ContentEndTime(clock), c.End);
        StartContentClock(clock, 7);  // runs already
        EXPECT_EQ(clock.Start, 0);
    }
}

}  // namespace
