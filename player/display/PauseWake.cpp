#include "player/display/PauseWake.h"

#include <chrono>
#include <mutex>

#include "player/PlaybackOwner.h"

uint64_t PauseWakeCount(TPlaybackOwner& APlayer)
{
    return APlayer.FPauseWakeCount.load();
}

void WaitForPauseWake(TPlaybackOwner& APlayer, uint64_t ASeen, int AMaxMs)
{
    std::unique_lock lock(APlayer.FPauseWakeLock);
    APlayer.FPauseWake.wait_for(lock, std::chrono::milliseconds(AMaxMs),
                                [&APlayer, ASeen] { return APlayer.FPauseWakeCount != ASeen; });
}

void WakePausedThreads(TPlaybackOwner& APlayer)
{
    {
        std::lock_guard lock(APlayer.FPauseWakeLock);
        ++APlayer.FPauseWakeCount;
    }
    APlayer.FPauseWake.notify_all();
}

uint64_t PauseWakeCount(PVideoState AState)
{
    return PauseWakeCount(*AState->Owner);
}

void WaitForPauseWake(PVideoState AState, uint64_t ASeen, int AMaxMs)
{
    WaitForPauseWake(*AState->Owner, ASeen, AMaxMs);
}

void WakePausedThreads(PVideoState AState)
{
    WakePausedThreads(*AState->Owner);
}

namespace {

// A picture the pause lets through may still come or wait in the queue: not
// once the decoder has handed out its last one and the queue is empty.
bool PictureToShow(PVideoState AState)
{
    if (AState->show_while_paused == 0)
        return false;
    std::lock_guard lock(AState->pictq_mutex);
    return AState->video_ended == 0 || AState->pictq_size > 0;
}

}  // namespace

bool PausedDisplayIdle(PVideoState AState)
{
    const bool seeking = AState->Seek.CarriedOut() && AState->video_st.load();
    return AState->paused != 0 && !seeking && AState->clear_display == 0 && !PictureToShow(AState);
}
