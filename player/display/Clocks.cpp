/*
 * Reads the playback's clocks in seconds, converting av_gettime microseconds by dividing by
 * 1,000,000. The video clock is kept as a drift (pts less wall time), so adding the current time
 * runs it on. The external clock is a base value plus the time since external_clock_time.
 * GetMasterClock picks one of them by av_sync_type, with fallbacks.
 */
#include "player/display/Clocks.h"

#include <algorithm>
#include <mutex>

#include "engine/runtime/FFmpegApi.h"

double GetAudioClock(PVideoState AState)
{
    return AState->Sound.Clock();
}

double GetVideoClock(PVideoState AState)
{
    if (AState->paused)
        return AState->video_current_pts;
    const double drift = AState->video_current_pts_drift;
    // A drift of 0 means no picture has been shown yet; the clock then stands at StartTime, taken
    // as microseconds.
    if (drift != 0.0)
        return drift + ffapi::av_gettime() / 1000000.0;
    return AState->StartTime / 1000000.0;
}

double GetExternalClock(PVideoState AState)
{
    // For example, external_clock 5.0 started 2,000,000 µs ago reads 7.0.
    return AState->external_clock + (ffapi::av_gettime() - AState->external_clock_time) * 0.000001;
}

double GetMasterClock(PVideoState AState)
{
    switch (AState->av_sync_type) {
    case AV_SYNC_VIDEO_MASTER:
        // A video master without a video stream falls back to the sound.
        return AState->video_st.load() ? GetVideoClock(AState) : GetAudioClock(AState);
    case AV_SYNC_AUDIO_MASTER:
        return AState->Sound.Leads() ? GetAudioClock(AState) : GetVideoClock(AState);
    default:
        return GetExternalClock(AState);
    }
}

bool PicturesOver(PVideoState AState)
{
    // Taken under the queue lock so that the end flag and the count are read together.
    std::lock_guard lock(AState->pictq_mutex);
    return AState->video_ended != 0 && AState->pictq_size == 0;
}

double GetPositionClock(PVideoState AState)
{
    const double pictures = GetVideoClock(AState);
    // The picture clock runs on from the last picture while playing and
    // stands at it while paused; the sound that outlasts it is ahead. Sound
    // that ended before the pictures stands behind.
    return AState->Sound.IsPosition() ? std::max(pictures, GetAudioClock(AState)) : pictures;
}

bool MovingPictures(PVideoState AState)
{
    const AVStream* pictures = AState->video_st;
    return pictures && !(pictures->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

void StartExternalClock(PVideoState AState, double APts)
{
    AState->external_clock = APts;
    AState->external_clock_time = ffapi::av_gettime();
}

bool ExternalClockStarted(PVideoState AState)
{
    return AState->external_clock_time != 0;
}

void FreezeExternalClock(PVideoState AState)
{
    // Rebasing at the current reading marks where the pause began; ResumeClocks later moves
    // external_clock_time to the resume, so the pause is not counted.
    if (ExternalClockStarted(AState))
        StartExternalClock(AState, GetExternalClock(AState));
}
