#include "player/control/PauseToggle.h"

#include <mutex>

#include "engine/runtime/FFmpegApi.h"
#include "player/PlayerCore.h"
#include "player/display/Clocks.h"

namespace {

// Waits up to PAUSE_WAIT_MS for AEvent and sets it when it did not come, so
// that a missing seek or picture cannot block the toggle.
void WaitOrSet(TEvent& AEvent)
{
    if (AEvent.WaitFor(PAUSE_WAIT_MS) == TWaitResult::wrTimeout)
        AEvent.SetEvent();
}

}  // namespace

void ResumeClocks(PVideoState AState, const std::function<int64_t()>& ANow)
{
    const auto seconds = [&ANow] { return ANow() / 1000000.0; };
    AState->frame_timer += seconds() + AState->video_current_pts_drift - AState->video_current_pts;
    // A demuxer that cannot pause went on reading: the picture keeps its time.
    if (AState->read_pause_return != AVERROR(ENOSYS))
        AState->video_current_pts = AState->video_current_pts_drift + seconds();
    AState->video_current_pts_drift = AState->video_current_pts - seconds();
    // The external clock stood still over the pause.
    if (ExternalClockStarted(AState))
        AState->external_clock_time = ANow();
}

void ToggleStreamPause(PVideoState AState)
{
    TPlayerCore* owner = AState->Owner;
    WaitOrSet(owner->FSeekEvent);
    if (!owner->FVideoState.load())
        return;
    if (AState->paused) {
        {
            // The decode thread moves frame_timer under the same lock.
            std::lock_guard lock(AState->pictq_mutex);
            ResumeClocks(AState, [] { return ffapi::av_gettime(); });
        }
        AState->paused = 0;
        return;
    }
    if (AState->video_stream >= 0) {
        WaitOrSet(owner->FPictEvent);
        if (!owner->FVideoState.load())
            return;
    }
    FreezeExternalClock(AState);
    AState->paused = 1;
}
