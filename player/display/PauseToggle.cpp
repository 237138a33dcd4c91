#include "player/display/PauseToggle.h"

#include <memory>
#include <mutex>

#include "engine/runtime/FFmpegApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/Clocks.h"
#include "player/display/DueTime.h"
#include "player/display/PauseWake.h"

namespace {

// Waits up to PauseWaitMs for AEvent and sets it when it did not come, so
// that a missing seek or picture cannot block the toggle.
void WaitOrSet(TEvent& AEvent)
{
    if (AEvent.WaitFor(PauseWaitMs) == TWaitResult::wrTimeout)
        AEvent.SetEvent();
}

}  // namespace

void ResumeClocks(PVideoState AState, const std::function<int64_t()>& ANow)
{
    const auto seconds = [&ANow] { return ANow() / 1000000.0; };
    // A shown picture (the video clock runs) stood since it was shown; before
    // the first one the pause itself is the time that went by.
    const bool shown = AState->video_current_pts_drift != 0.0;
    const double passed =
        shown ? seconds() + AState->video_current_pts_drift - AState->video_current_pts
              : seconds() - AState->pause_time;
    // The pictures the pause held are due as long after it as before.
    ShiftDueTimes(AState, passed);
    if (shown) {
        // A demuxer that cannot pause went on reading: the picture keeps its time.
        if (AState->read_pause_return != AVERROR(ENOSYS))
            AState->video_current_pts = AState->video_current_pts_drift + seconds();
        AState->video_current_pts_drift = AState->video_current_pts - seconds();
    }
    // The external clock stood still over the pause.
    if (ExternalClockStarted(AState))
        AState->external_clock_time = ANow();
}

void ToggleStreamPause(PVideoState AState)
{
    TPlaybackOwner* owner = AState->Owner;
    // Held here: the playback may close meanwhile.
    const std::shared_ptr<TSeekEvents> events = AState->Seek.Events();
    WaitOrSet(events->FSeekEvent);
    if (!owner->FVideoState.load())
        return;
    if (AState->paused) {
        ResumeClocks(AState, [] { return ffapi::av_gettime(); });
        AState->paused = 0;
        WakePausedThreads(AState);
        return;
    }
    if (AState->video_stream >= 0) {
        WaitOrSet(events->FPictEvent);
        if (!owner->FVideoState.load())
            return;
    }
    FreezeExternalClock(AState);
    AState->pause_time = ffapi::av_gettime() / 1000000.0;
    AState->paused = 1;
}
