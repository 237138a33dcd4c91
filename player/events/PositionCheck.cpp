// The player's position check: after refresh passes on the play thread, and
// on the video decode thread at the end of its packets.
#include "player/PlayerCore.h"
#include "player/display/Clocks.h"
#include "player/events/PositionReport.h"

namespace {

// The input has ended and every queue has drained; with video its last
// picture has been shown, without it the last sound has been handed over.
bool EndReached(PVideoState AState)
{
    if (AState->ReachEOF != 1)
        return false;
    if (!AState->video_st.load())
        return AState->audio_ended != 0;
    std::lock_guard lock(AState->pictq_mutex);
    return AState->video_ended != 0 && AState->pictq_size == 0;
}

}  // namespace

void TPlayerCore::UpdatePosition()
{
    TVideoState* is = FVideoState;
    if (!is || is->IsImage2)
        return;
    TPositionInput in;
    // First: a seek after this makes whatever is read below an old stretch.
    in.EndSerial = is->seek_serial;
    in.HasVideo = is->video_st.load() != nullptr;
    in.HasAudio = is->audio_st.load() != nullptr;
    if (!in.HasVideo && !in.HasAudio)
        return;
    in.Clock = in.HasVideo ? GetVideoClock(is) : GetAudioClock(is);
    in.IsDevice = is->IsDevice != 0;
    in.EndReached = EndReached(is);
    in.Paused = is->paused != 0;
    in.StartTime = is->StartTime;
    in.Duration = is->Duration;
    in.AudioDuration = is->AudioDuration;
    in.PlayTime = FPlayTime;
    in.PlayStart = Fstart_time;
    in.Repeat = FRepeatType;
    const TPositionOutcome out = CheckPosition(in, FLastPTS, is->EventEOF);
    FCurrentPTS = out.Current;
    if (out.Report) {
        if (FOnPosition.IsSet())
            PushEvent({PlayEventPosition, out.Position});
    }
    if (out.RaiseEnd)
        SetPlayState(psEnd);
    switch (out.Action) {
    case TPlayLimitAction::Stop:
        Stop(false);
        break;
    case TPlayLimitAction::SeekToStart:
        Player.Seek(Fstart_time, TSeekFlags{}, false);
        break;
    case TPlayLimitAction::SeekToZero:
        Player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
        break;
    case TPlayLimitAction::None:
        break;
    }
}
