#include "player/display/DueTime.h"

#include <cmath>
#include <mutex>

#include "player/display/Clocks.h"

bool VideoFollowsMaster(PVideoState AState)
{
    return (AState->av_sync_type == AV_SYNC_AUDIO_MASTER && AState->Sound.Leads()) ||
           AState->av_sync_type == AV_SYNC_EXTERNAL_CLOCK;
}

double AdvanceDueTime(PVideoState AState, double APts, double AClockDiff, double ANow)
{
    double delay = APts - AState->frame_last_pts;
    // A step that is no frame duration (a jump, a reset) repeats the last one.
    if (delay <= 0.0 || delay >= NoSyncThreshold)
        delay = AState->frame_last_delay;
    else
        AState->frame_last_delay = delay;
    AState->frame_last_pts = APts;

    if (VideoFollowsMaster(AState)) {
        const double threshold = SyncThreshold >= delay ? SyncThreshold : delay;
        if (std::fabs(AClockDiff) < NoSyncThreshold) {
            if (AClockDiff <= -threshold)
                delay = 0.0;  // behind: show at once
            else if (AClockDiff >= threshold)
                delay = 2.0 * delay;  // ahead: hold
        }
    }
    AState->frame_timer += delay;
    // A video behind the master keeps its past due times to catch up.
    if (delay > 0.0 && AState->paused == 0 && ANow - AState->frame_timer > LateTimerRestart)
        AState->frame_timer = ANow;
    return AState->frame_timer;
}

double ComputeDueTime(PVideoState AState, double APts, double ANow)
{
    const double diff =
        VideoFollowsMaster(AState) ? GetVideoClock(AState) - GetMasterClock(AState) : 0.0;
    return AdvanceDueTime(AState, APts, diff, ANow);
}

void ShiftDueTimes(PVideoState AState, double ASeconds)
{
    std::lock_guard lock(AState->pictq_mutex);
    AState->frame_timer += ASeconds;
    for (int32_t i = 0; i < AState->pictq_size; ++i)
        AState->pictq[(AState->pictq_rindex + i) % VideoPictureQueueSize].due_time += ASeconds;
}
