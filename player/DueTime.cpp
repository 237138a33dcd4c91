/*
 * Turns a picture's pts into the wall-clock time it is due. The pts step since the last picture is
 * the delay. That delay is dropped when video trails an audio or external master clock, and
 * doubled when it leads.
 */
#include <cmath>

#include "player/Clocks.h"
#include "player/Display.h"

namespace {
// A step between pictures outside (0, 10) s is a jump, not a frame delay.
constexpr double MAX_FRAME_DELAY = 10.0;
constexpr double SYNC_THRESHOLD = 0.01;
}  // namespace

double ComputeDueTime(PVideoState AState, double APts) {
    PVideoState is = AState;
    double delay = APts - is->frame_last_pts;
    if (delay <= 0 || delay >= MAX_FRAME_DELAY)
        delay = is->frame_last_delay;
    else
        is->frame_last_delay = delay;
    is->frame_last_pts = APts;

    if ((is->av_sync_type == AV_SYNC_AUDIO_MASTER && is->audio_st.load()) ||
        is->av_sync_type == AV_SYNC_EXTERNAL_CLOCK) {
        const double diff = GetVideoClock(is) - GetMasterClock(is);
        // With a 0.04 s delay the threshold is 0.04, so a video clock 0.05 s ahead of the master
        // doubles the delay to 0.08.
        const double threshold = SYNC_THRESHOLD >= delay ? SYNC_THRESHOLD : delay;
        if (std::fabs(diff) < MAX_FRAME_DELAY) {
            if (diff <= -threshold)
                delay = 0;  // behind: show at once
            else if (diff >= threshold)
                delay = 2 * delay;  // ahead: hold
        }
    }
    is->frame_timer += delay;
    return is->frame_timer;
}
