/*
 * Holds the control side of a seek: Ask records a request and resets the seek event, the demux
 * thread's Answer sets it again, and ReleaseWaits frees every waiter when the playback closes.
 */
#include "player/demux/Seek.h"

#include "player/VideoState.h"

bool TSeek::Ask(int64_t APos, int64_t ARel, int AFlags)
{
    if (seek_req)
        return false;
    FSeeking = true;
    seek_paused = FState.paused.load();
    seek_pos = APos;
    seek_rel = ARel;
    seek_flags = AFlags;
    FEvents->FSeekEvent.ResetEvent();
    // Last: the demux thread polls it and then reads the fields above.
    seek_req = 1;
    return true;
}

void TSeek::Answer(bool ASeekEnds)
{
    FEvents->FSeekEvent.SetEvent();
    if (ASeekEnds)
        FSeeking = false;
}

void TSeek::ReleaseWaits()
{
    FEvents->FSeekEvent.SetEvent();
    FEvents->FPictEvent.SetEvent();
    FSeeking = false;
}
