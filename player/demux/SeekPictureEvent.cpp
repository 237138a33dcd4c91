// The seek's picture event (FPictEvent).
#include <mutex>

#include "player/VideoState.h"
#include "player/demux/Seek.h"

void TSeek::ExpectPicture()
{
    std::lock_guard lock(FState.pictq_mutex);
    // While seek_flushed is 0, SignalPicture returns early, so pictures queued before the flush
    // leave the event reset.
    seek_flushed = 0;
    // With the decoder done, the event stays set and waits return at once.
    if (FState.video_decoder_done == 0) {
        FEvents->FPictEvent.ResetEvent();
        FState.Sound.AwaitPicture();
    }
}

void TSeek::SignalPicture(bool AThreadEnds)
{
    std::lock_guard lock(FState.pictq_mutex);
    if (AThreadEnds)
        FState.video_decoder_done = 1;
    if (seek_flushed == 0 && FState.video_decoder_done == 0)
        return;
    FState.Sound.PictureCame();
    FEvents->FPictEvent.SetEvent();
    // The seek ends here only if no newer seek was requested meanwhile.
    if (FSeeking && seek_req == 0)
        FSeeking = false;
}
