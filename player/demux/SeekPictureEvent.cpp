#include "player/demux/SeekPictureEvent.h"

#include <mutex>

#include "player/PlayerCore.h"

void ExpectSeekPicture(PVideoState AState)
{
    std::lock_guard lock(AState->pictq_mutex);
    AState->seek_flushed = 0;
    if (AState->video_decoder_done == 0)
        AState->Owner->FPictEvent.ResetEvent();
}

void SignalSeekPicture(PVideoState AState, bool AThreadEnds)
{
    TPlayerCore* player = AState->Owner;
    std::lock_guard lock(AState->pictq_mutex);
    if (AThreadEnds)
        AState->video_decoder_done = 1;
    if (AState->seek_flushed == 0 && AState->video_decoder_done == 0)
        return;
    player->FPictEvent.SetEvent();
    if (player->FSeeking && AState->seek_req == 0)
        player->FSeeking = false;
}
