#pragma once
// A seek of the playback, from the owner's request to the first picture
// shown after it: the request, where the demux thread lands it, the flush
// that starts the decoders afresh, and the pictures the video decode thread
// passes over before the place. One object of the playback's record
// (TVideoState::Seek); each thread calls it through the faces below, which
// are grouped by the file that implements them.
//
// Writers: the request fields are the control operation's (seek_req last),
// seek_done, seek_serial and seek_exact_target the demux thread's,
// seek_flushed and the pictures after the seek the video decode thread's;
// seek_done and seek_paused go back to 0 with the first picture after it.
// The seek event is reset by the request and set by the demux thread's
// answer; the picture event is reset when the demux thread carries a seek
// out and set by the first picture after it (or when none will come); both
// are set when the playback closes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/avutil.h>
}

#include "engine/common/MediaOwners.h"
#include "platform/Sync.h"
#include "player/demux/ReadAhead.h"

struct AVFrame;
struct TPlaybackOwner;
struct TVideoState;

// The events the owner's thread and the pause toggle wait on, shared with
// each waiting thread, so that a wait may outlast the playback's close.
struct TSeekEvents {
    // Set while no seek waits for the demux thread.
    TEvent FSeekEvent{true, true};
    // Set while no seek waits for its first picture.
    TEvent FPictEvent{true, true};
};

class TSeek {
public:
    explicit TSeek(TVideoState& AState) : FState(AState) {}
    TSeek(const TSeek&) = delete;
    TSeek& operator=(const TSeek&) = delete;

    // Seek.cpp: the request and where the seek stands.
    // The control operation asks for a seek to APos (microseconds, or bytes
    // with AVSEEK_FLAG_BYTE in AFlags), ARel from the current position; false
    // while another is pending, which is kept.
    bool Ask(int64_t APos, int64_t ARel, int AFlags);
    bool Pending() const { return seek_req != 0; }
    // Carried out by the demux thread, and no picture has followed yet.
    bool CarriedOut() const { return seek_done != 0; }
    // Carried out, and the video decoder has not taken its flush yet: the
    // pictures queued are of the old place.
    bool OldPicturesQueued() const { return seek_done != 0 && seek_flushed == 0; }
    // Asked for while paused and not followed by its picture yet: the
    // decoders go on meanwhile.
    bool WhilePaused() const { return seek_paused != 0; }
    // The stretch of the input since the latest seek carried out.
    int32_t Serial() const { return seek_serial; }
    // From the request until the seek is over: its first picture, or the
    // demux thread's answer without video.
    bool Seeking() const { return FSeeking; }
    // The events to wait on; the waiting thread holds them.
    std::shared_ptr<TSeekEvents> Events() const { return FEvents; }
    // Every wait released and the seek over: the playback closes.
    void ReleaseWaits();

    // DemuxSeek.cpp: the demux thread carries the request out; the queues of
    // the open streams start afresh with the flush packet when it succeeds.
    void CarryOut(TPlaybackOwner* APlayer, const std::string& AName);
    // Answers a request that can no longer be carried out (the input
    // failed), so that a caller waiting for it goes on.
    void Refuse();
    // No picture will come (the input failed): the waits for one go on.
    void NoPicture() { FEvents->FPictEvent.SetEvent(); }

    // SeekPictureEvent.cpp: the picture event (FPictEvent) a waiting seek
    // and the pause toggle wait for. Pictures that the decoder still hands
    // out from before the flush must not count, so the event is reset and
    // set under pictq_mutex, together with seek_flushed.
    // The demux thread carries out a seek: no picture counts until the
    // decoder has taken its flush, and the sound waits for it
    // (TSound::AwaitPicture).
    void ExpectPicture();
    // The video decode thread queued a picture, or knows that none will come
    // (the input ended): sets the event when the picture is of the current
    // position. With AThreadEnds the thread stops, and every later wait is
    // released at once.
    void SignalPicture(bool AThreadEnds = false);

    // AfterSeekPictures.cpp: the video decode thread's side.
    // The flush packet: the passing over starts afresh from the place the
    // seek shows from.
    void TakeFlush();
    // The decoder's state after the flush is reset (pictq_mutex held).
    void FlushTaken() { seek_flushed = 1; }
    // A seek while paused decodes only once the demux thread carried it out.
    bool PausedSeekCarriedOut() const { return seek_paused != 0 && seek_done != 0; }
    // A picture of the new place has been decoded: the seek is over.
    void PictureDecoded();
    // Pictures are being passed over before the place.
    bool PassingOver() const { return video_skip_until != AV_NOPTS_VALUE; }
    // The picture that came after the one a seek showed, waiting to go out.
    // False when none waits.
    bool TakeNextPicture(AVFrame* AFrame, int64_t& APts);
    // The input ended before the place a seek shows from: the last picture
    // passed over is the one to show. False when none is held.
    bool TakeHeldPicture(AVFrame* AFrame, int64_t& APts);
    // After a flush, a picture the decoder flags as not rebuilt (its
    // references lie before the key frame it started from) is passed over
    // until the first whole one. Only where the decoder was asked to hand
    // such pictures out.
    bool PassOverUnrebuilt(AVFrame* AFrame);
    // A picture of time APts (the stream's time base, by which it is shown
    // too) is passed over (AFrame left blank): stamped behind the latest
    // one since the flush by less than a break (shown, it would take the
    // position back), or before the place the seek shows from. Only the next
    // picture's start tells whether one covers the place (pictures may be
    // spaced unevenly), so each picture that starts before it is held until
    // the next comes; the first that starts after the place ends the passing
    // over: the held picture, which covers the place, goes out first (in
    // AFrame and APts) and that one after it.
    bool PassOver(AVFrame* AFrame, int64_t& APts);
    // The latest time (stream time base) of the pictures decoded since the
    // last flush; AV_NOPTS_VALUE before the first.
    int64_t LatestPictureTime() const { return video_latest_pts; }

    // The demux thread's read-ahead: where a seek lands, lent to the open,
    // the track switch and the rewind (ReadAhead.h).
    TReadAhead ReadAhead;

    // The request as asked (DemuxSeek.cpp plans from it).
    int64_t AskedPos() const { return seek_pos; }
    int64_t AskedRel() const { return seek_rel; }
    int AskedFlags() const { return seek_flags; }
    // The demux thread: where the seek shows from (seek_exact_target), set
    // before the video flush is queued.
    void ShowFrom(int64_t APlace) { seek_exact_target = APlace; }
    // The demux thread is through with the request (carried out or given
    // up): a new stretch of the input begins.
    void Done()
    {
        ++seek_serial;
        seek_req = 0;
        seek_done = 1;
    }
    // The demux thread has answered the request (carried out or given up):
    // a new stretch of the input. A caller waiting for the answer goes on;
    // without video (ASeekEnds) the seek is over with it.
    void Answer(bool ASeekEnds);

private:
    // Tests look at and set the fields through their probe.
    friend class TSeekProbe;

    // The request.
    std::atomic<int32_t> seek_req{0};
    int32_t seek_flags = 0;
    int64_t seek_pos = 0;
    int64_t seek_rel = 0;
    std::atomic<int32_t> seek_paused{0};
    // Carrying it out. The place a seek shows from, microseconds of stream
    // time: an exact seek's target (TSeekPlan::Exact, DemuxSeek.cpp says
    // which are), else the key frame it landed on; AV_NOPTS_VALUE when none
    // is known. Set before the
    // video flush is queued, taken by the video decode thread with the flush.
    std::atomic<int64_t> seek_exact_target{AV_NOPTS_VALUE};
    // Seeks carried out so far: a new stretch of the input.
    std::atomic<int32_t> seek_serial{0};
    std::atomic<int32_t> seek_done{0};
    std::atomic<int32_t> seek_flushed{0};

    // The pictures after the seek; video decode thread only. The place
    // (microseconds of stream time) while the pictures before it are passed
    // over, AV_NOPTS_VALUE otherwise; the last picture passed over is held
    // until the next one tells whether it covers the place, or the input
    // ends before it. The picture after the one that covers the place waits
    // in video_skip_next while that one goes out.
    int64_t video_skip_until = AV_NOPTS_VALUE;
    TAVFramePtr video_skip_held;
    int64_t video_skip_held_pts = AV_NOPTS_VALUE;
    TAVFramePtr video_skip_next;  // allocated with video_skip_held
    int64_t video_skip_next_pts = AV_NOPTS_VALUE;
    int64_t video_latest_pts = AV_NOPTS_VALUE;
    // A whole picture has come since the last flush (decoders that flag the
    // pictures they could not rebuild, StreamDecoder.cpp).
    bool video_recovered = false;

    std::shared_ptr<TSeekEvents> FEvents = std::make_shared<TSeekEvents>();
    std::atomic<bool> FSeeking{false};

    bool StampedBehind(int64_t APts);
    bool PassOverBeforeExactPlace(AVFrame* AFrame, int64_t& APts);

    TVideoState& FState;
};
