#include "player/control/SeekRequest.h"

#include <memory>

#include "engine/common/MyUtils.h"
#include "platform/MainThread.h"
#include "player/PlaybackOwner.h"
#include "player/display/PauseWake.h"

namespace {

// Waits for AEvent in slices; on the main thread the calls that other
// threads handed to it run between the slices. Ends early when the playback
// is gone, since nobody would signal the event then.
void WaitForSeekStep(TPlaybackOwner* AOwner, PVideoState AState, TEvent& AEvent)
{
    const bool onMain = MainThread::IsMainThread();
    while (AEvent.WaitFor(SeekPollMs) == TWaitResult::wrTimeout) {
        if (onMain) {
            MainThread::CheckSynchronize();
            ProcessPendingMessages();
        }
        if (AOwner->FVideoState.load() != AState)
            return;
    }
}

}  // namespace

void RequestSeek(PVideoState AState, int64_t APos, int64_t ARel, TSeekFlags AFlags, bool AWait)
{
    if (!AState->Seek.Ask(APos, ARel, SeekFlagsToAVFlags(AFlags)))
        return;
    WakePausedThreads(AState);
    if (!AWait)
        return;
    TPlaybackOwner* owner = AState->Owner;
    const bool video = AState->video_stream >= 0;
    // Held here: the playback may close meanwhile.
    const std::shared_ptr<TSeekEvents> events = AState->Seek.Events();
    WaitForSeekStep(owner, AState, events->FSeekEvent);
    if (video && owner->FVideoState.load() == AState)
        WaitForSeekStep(owner, AState, events->FPictEvent);
}
