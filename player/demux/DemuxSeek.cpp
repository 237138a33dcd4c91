// The demux thread's side of a seek: how a request is carried out, and the
// queues started afresh where it lands.
#include <algorithm>
#include <string>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Format.h"
#include "player/PlaybackOwner.h"
#include "player/demux/PacketQueue.h"
#include "player/demux/PastLastPicture.h"
#include "player/demux/ReadAhead.h"
#include "player/demux/Seek.h"
#include "player/demux/SeekBackOff.h"
#include "player/demux/SeekLanding.h"
#include "player/demux/StreamTimeLines.h"
#include "player/display/Clocks.h"
#include "player/display/Display.h"
#include "player/display/PauseWake.h"

namespace {

// How a seek request is carried out.
struct TSeekPlan {
    int64_t Target = 0;
    bool ByBytes = false;
    // Pictures that go on through the file: not a cover picture, which
    // comes once, at the start.
    bool Pictures = false;
    // Streams stamped apart: by the first stream
    // (player/demux/StreamTimeLines.h).
    bool Apart = false;
    // With pictures: asked for any frame, or streams stamped apart.
    bool AnyFrame = false;
    // Pictures that carry no stamps (SeekUnstamped).
    bool Unstamped = false;
    // Where it landed: a place stepped back to from a target the library
    // refuses (SeekBeforeTarget); past the last picture (LandInSound).
    bool SteppedBack = false;
    bool PastPictures = false;
    int Flags = 0;
    // A forward seek never lands at or before where it started, a backward
    // one never at or after.
    int64_t Lowest = INT64_MIN;
    int64_t Highest = INT64_MAX;
    // A seek in time lands at or before its target when it can: first
    // within the window's part up to the target (a seek to the start, whose
    // window lies past the target, without the window).
    int64_t Floor = INT64_MIN;

    // Whether the seek shows from its target rather than from the key frame
    // it lands on: asked so (a place with pictures is reached from the key
    // frame before it, the decoder cannot start anywhere else), or no key
    // frame places it: pictures without stamps, a place stepped back to,
    // past the last picture, where the sound is the clock.
    bool Exact() const { return AnyFrame || Unstamped || SteppedBack || PastPictures; }
};

TSeekPlan PlanSeek(PVideoState AState)
{
    TSeekPlan plan;
    const TSeek& seek = AState->Seek;
    plan.Target = seek.AskedPos();
    const int64_t rel = seek.AskedRel();
    plan.ByBytes = (seek.AskedFlags() & AVSEEK_FLAG_BYTE) != 0;
    plan.Pictures = MovingPictures(AState);
    plan.Apart = !plan.ByBytes && StreamsStampedApart(AState);
    plan.AnyFrame = !plan.ByBytes && plan.Pictures &&
                    ((seek.AskedFlags() & AVSEEK_FLAG_ANY) != 0 || plan.Apart);
    plan.Unstamped = !plan.ByBytes && plan.Pictures && VideoUnstamped(seek.ReadAhead);
    plan.Flags = plan.AnyFrame ? seek.AskedFlags() & ~AVSEEK_FLAG_ANY : seek.AskedFlags();
    plan.Lowest = rel > 0 ? plan.Target - rel + 2 : INT64_MIN;
    plan.Highest = rel < 0 ? plan.Target - rel - 2 : INT64_MAX;
    plan.Floor = plan.Lowest <= plan.Target ? plan.Lowest : INT64_MIN;
    return plan;
}

// Positions the input by the plan, trying the narrower ways first; the
// result of the last way tried.
int SeekInput(PVideoState AState, const TSeekPlan& APlan)
{
    AVFormatContext* ic = AState->ic;
    const int64_t target = APlan.Target;
    int err = APlan.Apart
                  ? SeekApartStreams(AState, target, APlan.Lowest, APlan.Highest, APlan.Flags)
                  : -1;
    if (err < 0 && !APlan.ByBytes)
        err = ffapi::avformat_seek_file(ic, -1, APlan.Floor, target,
                                        std::min(APlan.Highest, target), APlan.Flags);
    if (err < 0)
        err = ffapi::avformat_seek_file(ic, -1, APlan.Lowest, target, APlan.Highest, APlan.Flags);
    if (err < 0)
        err = ffapi::av_seek_frame(ic, -1, target, APlan.Flags);
    if (err < 0)
        err = ffapi::av_seek_frame(ic, -1, target, APlan.Flags ^ AVSEEK_FLAG_BACKWARD);
    return err;
}

// A target the library refuses although it lies inside the duration (a FLAC
// reader refuses places after the start of the last frame) is reached from
// the latest place before it that is accepted, backing off in doubling steps.
constexpr int64_t BackOffFirstStep = 50000;
constexpr int BackOffSteps = 8;

bool InsideDuration(PVideoState AState, int64_t ATarget)
{
    return AState->Duration > 0 && ATarget >= AState->StartTime &&
           ATarget <= AState->StartTime + AState->Duration;
}

// Positions the input at or before the target, never before the file's
// start; the result of the last place tried.
int SeekBeforeTarget(PVideoState AState, const TSeekPlan& APlan)
{
    AVFormatContext* ic = AState->ic;
    const int flags = APlan.Flags & ~AVSEEK_FLAG_ANY;
    int err = -1;
    TSeekBackOff backOff(BackOffFirstStep, BackOffSteps, AState->StartTime, APlan.Target);
    backOff.StepBack(APlan.Target, [&](int64_t APlace) {
        err = ffapi::avformat_seek_file(ic, -1, INT64_MIN, APlace, APlace, flags);
        return err >= 0;
    });
    return err;
}

// Pictures that carry no stamps (raw H.264) are timed from the stream's
// start, one after another: the demuxer finds no other place in time but by
// reading the stream to its end, and then none. A seek to the start reads
// from the first packet; any other is refused.
int SeekUnstamped(PVideoState AState, const TSeekPlan& APlan)
{
    return APlan.Target <= AState->StartTime && SeekToFirstPacket(AState->ic) ? 0 : -1;
}

// Past the last picture, where sound plays on, the sound is the clock: it
// plays from the target, and the last picture shows. Where the pictures go
// on after the target, found from the sound's place for it, the seek lands
// again on the key frame (AKeyTime). The result of the last seek.
int LandInSound(PVideoState AState, TSeekPlan& APlan, int64_t& AKeyTime)
{
    TReadAhead& readAhead = AState->Seek.ReadAhead;
    switch (PastLastPicture(AState, readAhead, APlan.Target, APlan.Flags)) {
    case TPastPictures::No:
        return 0;
    case TPastPictures::Yes:
        APlan.PastPictures = true;
        LandPastLastPicture(AState, readAhead, APlan.Target, APlan.Flags);
        return 0;
    case TPastPictures::Moved:
        break;
    }
    ClearReadAhead(readAhead);
    const int err = SeekInput(AState, APlan);
    AKeyTime = err >= 0
                   ? SettleOnKeyFrame(AState, readAhead, APlan.Target, APlan.Floor, APlan.Flags)
                   : AV_NOPTS_VALUE;
    return err;
}

// After a seek that succeeded, each open stream's queue starts afresh with
// the flush packet.
void RestartQueues(PVideoState AState, const TSeekPlan& APlan, int64_t AKeyTime)
{
    TSeek& seek = AState->Seek;
    AVPacket* flush = &AState->Owner->Fflush_pkt;
    if (AState->audio_stream >= 0) {
        // Sound is played from the packet that holds the place: each of its
        // packets is a key frame (a demuxer may land a page early). The
        // clock tells the place at once.
        if (APlan.Exact() || (!APlan.ByBytes && !APlan.Pictures)) {
            seek.ReadAhead.AudioSkipUntil = APlan.Target;
            AState->Sound.PlaceAt(APlan.Target);
        }
        PacketQueueFlush(AState->audioq);
        PacketQueuePut(AState->audioq, flush, flush);
    }
    if (AState->subtitle_stream >= 0) {
        PacketQueueFlush(AState->subtitleq);
        PacketQueuePut(AState->subtitleq, flush, flush);
    }
    if (AState->video_stream >= 0) {
        PacketQueueFlush(AState->videoq);
        // No picture of the old position is left to be taken: from here
        // only pictures after the flush count for a waiting seek.
        seek.ExpectPicture();
        // Pictures before the target, or before the key frame landed on
        // (they lead it in time and depend on the one before it), go unseen.
        seek.ShowFrom(APlan.Exact() ? APlan.Target : AKeyTime);
        PacketQueuePut(AState->videoq, flush, flush);
    }
}

// The seek request answered, whether it succeeded or not.
void EndSeekRequest(PVideoState AState, TPlaybackOwner* APlayer, const TSeekPlan& APlan)
{
    AState->ErrorEOF = 0;
    AState->ReachEOF = 0;
    TSeek& seek = AState->Seek;
    // A new stretch of the input, with an end of its own.
    seek.Done();
    // The first picture after the seek starts the external clock anew.
    AState->external_clock_time = 0;
    // Without pictures that go on (none, or a cover) the clock is the
    // sound's, which tells the place now: so does CurrentPTS before a caller
    // waiting for the seek goes on, and a pass reports it. A pause that
    // waited for this seek stops the passes, and the sound may already have
    // taken the seek's flush: no other pass would report the new place.
    if (!APlan.Pictures) {
        APlayer->UpdateCurrentPTS(AState);
        PushRefreshEvent(AState);
    }
    WakePausedThreads(AState);
    // With video the video decode thread ends the seek at its next picture.
    seek.Answer(AState->video_stream < 0);
}

}  // namespace

void TSeek::CarryOut(TPlaybackOwner* APlayer, const std::string& AName)
{
    PVideoState is = &FState;
    TSeekPlan plan = PlanSeek(is);
    int err = -1;
    if (plan.Unstamped) {
        err = SeekUnstamped(is, plan);
    } else {
        err = SeekInput(is, plan);
        if (err < 0 && !plan.ByBytes && InsideDuration(is, plan.Target)) {
            err = SeekBeforeTarget(is, plan);
            // Read on from there to the target.
            plan.SteppedBack = err >= 0;
        }
    }
    ClearReadAhead(ReadAhead);
    ReadAhead.AudioSkipUntil = AV_NOPTS_VALUE;
    int64_t keyTime = AV_NOPTS_VALUE;
    if (err >= 0 && !plan.ByBytes && plan.Pictures && !plan.Apart) {
        keyTime = SettleOnKeyFrame(is, ReadAhead, plan.Target, plan.Floor, plan.Flags);
        if (is->audio_stream >= 0)
            err = LandInSound(is, plan, keyTime);
    }
    if (err >= 0) {
        RestartQueues(is, plan, keyTime);
    } else {
        APlayer->ReportError(Format("%s: error while seeking", AName.c_str()), false);
        if (is->video_stream >= 0)
            NoPicture();
    }
    EndSeekRequest(is, APlayer, plan);
}

void TSeek::Refuse()
{
    seek_req = 0;
    ReleaseWaits();
}
