#include "player/control/SeekRequest.h"

#include "engine/common/MyUtils.h"
#include "platform/MainThread.h"
#include "player/PlayerCore.h"
#include "player/control/PauseWake.h"

namespace {

// Waits for AEvent in slices; on the main thread the calls that other
// threads handed to it run between the slices. Ends early when the playback
// is gone, since nobody would signal the event then.
void WaitForSeekStep(TPlayerCore* AOwner, PVideoState AState, TEvent& AEvent)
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
    if (AState->seek_req)
        return;
    TPlayerCore* owner = AState->Owner;
    owner->FSeeking = true;
    AState->seek_paused = AState->paused.load();
    AState->seek_pos = APos;
    AState->seek_rel = ARel;
    AState->seek_flags = SeekFlagsToAVFlags(AFlags);
    owner->FSeekEvent.ResetEvent();
    // Last: the demux thread polls it and then reads the fields above.
    AState->seek_req = 1;
    WakePausedThreads(AState);
    if (!AWait)
        return;
    const bool video = AState->video_stream >= 0;
    WaitForSeekStep(owner, AState, owner->FSeekEvent);
    if (video && owner->FVideoState.load() == AState)
        WaitForSeekStep(owner, AState, owner->FPictEvent);
}
