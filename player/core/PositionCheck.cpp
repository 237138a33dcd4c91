// The player's position check: after refresh passes on the play thread, and
// on the video decode thread at the end of its packets.
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"
#include "player/events/PositionReport.h"

namespace {

// The input has ended and every queue has drained; the last sound has been
// handed over, and with video (AVideo) its last picture has been shown.
bool EndReached(PVideoState AState, bool AVideo)
{
    if (AState->ReachEOF != 1)
        return false;
    if (!AState->Sound.Over())
        return false;
    return !AVideo || PicturesOver(AState);
}

// The video clock still reads the place before the latest seek: the decoder
// has not taken the seek's flush, or no picture after it has been drawn.
bool ClockBeforeSeek(PVideoState AState)
{
    if (AState->Seek.OldPicturesQueued())
        return true;
    std::lock_guard lock(AState->pictq_mutex);
    return AState->pictq_drawn_stale;
}

// What the position check reads of the playback; false without a video or
// audio stream (nothing to tell then).
bool ReadPositionInput(PVideoState AState, TPositionInput& AInput)
{
    // First: a seek after this makes whatever is read below an old stretch.
    AInput.EndSerial = AState->Seek.Serial();
    AInput.HasAudio = AState->audio_st.load() != nullptr;
    // A cover is a still: with sound the position is the sound's.
    AInput.HasVideo =
        AState->video_st.load() != nullptr && (MovingPictures(AState) || !AInput.HasAudio);
    if (!AInput.HasVideo && !AInput.HasAudio)
        return false;
    AInput.Stale = AInput.HasVideo && ClockBeforeSeek(AState);
    AInput.Clock = AInput.HasVideo ? GetPositionClock(AState) : GetAudioClock(AState);
    AInput.IsDevice = AState->IsDevice != 0;
    AInput.Paused = AState->paused != 0;
    AInput.StartTime = AState->StartTime;
    AInput.Duration = AState->Duration;
    AInput.AudioDuration = AState->AudioDuration;
    return true;
}

}  // namespace

void TPlayerCore::UpdatePosition()
{
    TVideoState* is = FVideoState;
    if (!is || is->IsImage2)
        return;
    TPositionInput in;
    if (!ReadPositionInput(is, in))
        return;
    in.EndReached = EndReached(is, in.HasVideo);
    in.Rising = FLastReportSerial == in.EndSerial;
    in.PlayTime = FPlayTime;
    in.PlayStart = Fstart_time;
    in.Repeat = FRepeatType;
    const TPositionOutcome out = CheckPosition(in, FLastPTS, is->EventEOF);
    FCurrentPTS = out.Current;
    if (out.Report) {
        FLastReportSerial = in.EndSerial;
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

void TPlayerCore::UpdateCurrentPTS(TVideoState* AState)
{
    TPositionInput in;
    if (!AState->IsImage2 && ReadPositionInput(AState, in))
        FCurrentPTS = CurrentPosition(in, AState->EventEOF >= in.EndSerial);
}
