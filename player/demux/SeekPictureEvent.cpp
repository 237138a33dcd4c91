// The seek's picture event (FPictEvent), and the sound that waits for the
// picture.
#include <algorithm>
#include <mutex>

#include "engine/runtime/FFmpegApi.h"
#include "player/PlayerCore.h"
#include "player/demux/Seek.h"
#include "player/display/Clocks.h"

namespace {

// The longest the sound waits for a picture (one that never comes: pictures
// that do not decode, or a key frame far into the stream).
constexpr int64_t PictureWaitLimitUs = 1000000;

}  // namespace

void TSeek::ExpectPicture()
{
    std::lock_guard lock(FState.pictq_mutex);
    seek_flushed = 0;
    if (FState.video_decoder_done == 0) {
        FState.Owner->FPictEvent.ResetEvent();
        AwaitPicture();
    }
}

void TSeek::SignalPicture(bool AThreadEnds)
{
    TPlayerCore* player = FState.Owner;
    std::lock_guard lock(FState.pictq_mutex);
    if (AThreadEnds)
        FState.video_decoder_done = 1;
    if (seek_flushed == 0 && FState.video_decoder_done == 0)
        return;
    FSoundWaitsSince = 0;
    player->FPictEvent.SetEvent();
    if (player->FSeeking && seek_req == 0)
        player->FSeeking = false;
}

void TSeek::AwaitPicture()
{
    if (MovingPictures(&FState))
        FSoundWaitsSince = std::max<int64_t>(1, ffapi::av_gettime());
}

bool TSeek::SoundWaits() const
{
    const int64_t since = FSoundWaitsSince;
    return since != 0 && ffapi::av_gettime() - since < PictureWaitLimitUs;
}
