/*
 * Tracks one input's start, furthest time and content; times are widened to 128 bits so extreme
 * stamps cannot overflow.
 */
#include "engine/transcoder/ContentClock.h"

#include <algorithm>
#include <climits>

void StartContentClock(TContentClock& clock, int64_t start)
{
    if (clock.Started)
        return;
    clock.Started = true;
    // Content begins at 0, so the first break test compares only against threshold.
    clock.Start = clock.Reach = start;
    clock.Content = 0;
}

bool BreaksAway(const TContentClock& clock, int64_t time, int64_t threshold)
{
    // In 128 bits: a hostile time stamp may lie anywhere.
    return static_cast<__int128>(time) - clock.Reach > std::max(threshold, clock.Content);
}

void AdvanceContentClock(TContentClock& clock, int64_t time, int64_t threshold)
{
    if (time <= clock.Reach)
        return;
    const __int128 step = static_cast<__int128>(time) - clock.Reach;
    // Example: threshold 1 s, reach 10 s, time 70 s: content grows by 1 s and the reach moves to
    // 70 s.
    clock.Content += static_cast<int64_t>(std::min<__int128>(step, threshold));
    clock.Reach = time;
}

int64_t ContentEndTime(const TContentClock& clock)
{
    if (!clock.Started)
        return INT64_MAX;
    const __int128 limit =
        static_cast<__int128>(clock.Start) + 2 * static_cast<__int128>(clock.Content);
    return static_cast<int64_t>(std::min<__int128>(clock.Reach, limit));
}
