#pragma once
// How far the sound and pictures of one input have really got. Their time
// stamps move a reach forward; of each step a gap counts as content only up
// to a threshold, so no jump in the times makes the content look longer. A
// time far beyond the content so far is no gap in it: its stream has broken
// away from the input's times.

#include <cstdint>

struct TContentClock {
    bool Started = false;
    int64_t Start = 0;    // microseconds: where the input's content begins
    int64_t Reach = 0;    // the furthest time its streams have got to
    int64_t Content = 0;  // how much of Start..Reach is content
};

// Starts the clock at start, unless it runs already.
void StartContentClock(TContentClock& clock, int64_t start);

// Whether time lies more than threshold, and more than the whole content so
// far, beyond the reach.
bool BreaksAway(const TContentClock& clock, int64_t time, int64_t threshold);

// The reach moves on to time when it lies beyond; the step counts as content
// up to threshold.
void AdvanceContentClock(TContentClock& clock, int64_t time, int64_t threshold);

// How far an output of the input may go: the reach, and never further than
// twice the content past the start, however its gaps add up; INT64_MAX while
// the clock has not started.
int64_t ContentEndTime(const TContentClock& clock);
