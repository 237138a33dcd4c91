// The video decode thread: decodes the packets of videoq, stands the pictures
// upright (mirrored and turned) as their display matrix asks and passes them
// through the playback's filter graph into the picture queue.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/common/FFUtils.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/UprightPicture.h"
#include "engine/hooks/VideoFilterGraph.h"
#include "engine/runtime/FFmpegApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/PauseToggle.h"
#include "player/display/PauseWake.h"
#include "player/video/PictureTiming.h"
#include "player/video/VideoDecoder.h"

namespace {

// What the thread keeps from one picture to the next.
struct TVideoDecodeState {
    TAVFramePtr decoded;   // the decoder's output
    TAVFramePtr filtered;  // the filter graph's output
    TAVPacketPtr packet;   // the packet last taken from videoq
    TVideoFilterGraph graph;
    TVideoFilterParams params;  // what the graph was built for
    TPictureTurn streamTurn;    // what the stream's matrix asks for
    TUprightPicture upright;    // the turned pictures
};

// Builds the graph for decoded pictures of the given size and format: the
// owner's filter text between "in" and "out", YUV420P at the sink, times in
// microseconds on both ends. 0, or -1 when it cannot be built.
int ConfigureVideoFilters(PVideoState AState, TVideoDecodeState& ADecodeState, int AWidth,
                          int AHeight, int APixFmt, AVRational ASampleAspect)
{
    TPlaybackOwner* player = AState->Owner;
    TVideoFilterParams& params = ADecodeState.params;
    params.InWidth = params.OutWidth = AWidth;
    params.InHeight = params.OutHeight = AHeight;
    params.InPixFmt = APixFmt;
    params.InSampleAspect = ASampleAspect;
    params.OutPixFmt = AV_PIX_FMT_YUV420P;
    params.SwsFlags = player->Fsws_flags;
    params.Filters = player->Fvfilters;
    // The library logs its own complaints; the thread adds none.
    if (ADecodeState.graph.ConfigureFilters(params) < 0)
        return -1;
    AState->out_width = ADecodeState.graph.OutputWidth();
    AState->out_height = ADecodeState.graph.OutputHeight();
    return 0;
}

// The decoded picture stood upright, mirrored and turned (the turner's
// picture, valid until the next one), or the picture itself when it needs
// neither. Out of memory it goes on as it is, and the graph is built anew
// for its size.
AVFrame* UprightPicture(TVideoDecodeState& ADecodeState, AVFrame* AFrame)
{
    const TPictureTurn turn = PictureTurn(AFrame, ADecodeState.streamTurn);
    if (!turn.Any())
        return AFrame;
    AVFrame* upright = ADecodeState.upright.Turn(AFrame, turn);
    return upright ? upright : AFrame;
}

bool GraphFits(const TVideoDecodeState& ADecodeState, const AVFrame& AFrame)
{
    return ADecodeState.graph.Configured() && AFrame.width == ADecodeState.params.InWidth &&
           AFrame.height == ADecodeState.params.InHeight &&
           AFrame.format == ADecodeState.params.InPixFmt;
}

// Takes the next filtered picture into ds.filtered, feeding the graph from
// the decoder until one comes; its time in microseconds and the byte
// position of its packet. 1, or -1 when none can be had (queue aborted or a
// graph that fails).
int TakeFilteredPicture(PVideoState AState, TVideoDecodeState& ADecodeState, int64_t& APts,
                        int64_t& APos)
{
    const AVRational timeBase = AState->video_st.load()->time_base;
    for (;;) {
        if (ADecodeState.graph.GetFilteredVideoPicture(ADecodeState.filtered.get(), APts) == 1) {
            APos = ADecodeState.filtered->pkt_pos;
            return 1;
        }
        int64_t stamp = 0;
        const int got =
            DecodeVideoPacket(AState, ADecodeState.decoded.get(), stamp, ADecodeState.packet.get());
        if (got < 0)
            return -1;
        if (got == 0)
            continue;
        AVFrame* decoded = ADecodeState.decoded.get();
        AVFrame* frame = UprightPicture(ADecodeState, decoded);
        // A new size or format (a stream switch, a changing stream) needs a
        // graph of its own.
        if (!GraphFits(ADecodeState, *frame) &&
            ConfigureVideoFilters(AState, ADecodeState, frame->width, frame->height, frame->format,
                                  frame->sample_aspect_ratio) < 0) {
            ffapi::av_frame_unref(decoded);
            return -1;
        }
        frame->pts = stamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                             : ffapi::av_rescale_q(stamp, timeBase, AV_TIME_BASE_Q);
        frame->pkt_pos = ADecodeState.packet->pos;
        const int sent = ADecodeState.graph.SendPicture(frame);
        ffapi::av_frame_unref(decoded);
        if (sent < 0)
            return -1;
    }
}

void ResetAfterFlush(PVideoState AState)
{
    std::unique_lock lock(AState->pictq_mutex);
    // Both queued pictures become due at once; go on once both are shown.
    for (TVideoPicture& vp : AState->pictq)
        vp.due_time = 0;
    AState->pictq_cond.wait(
        lock, [AState] { return AState->pictq_size == 0 || PacketQueueAborted(AState->videoq); });
    AState->video_current_pos = -1;
    AState->last_dts_for_fault_detection = INT64_MIN;
    AState->last_pts_for_fault_detection = INT64_MIN;
    AState->frame_last_pts = static_cast<double>(AV_NOPTS_VALUE);
    AState->frame_last_delay = 0;
    AState->frame_timer = static_cast<double>(ffapi::av_gettime()) / 1000000.0;
    AState->skip_frames = 1.0f;
    AState->skip_frames_index = 0.0f;
    AState->video_ended = 0;
    // The picture on the screen is of the old position now, and the first
    // picture of the new one is shown also while paused. After a seek the
    // clock reads the old position until that picture is drawn, also when
    // none was drawn before it (the start's time, not the seek's place).
    AState->pictq_drawn_stale = AState->pictq_drawn != nullptr || AState->Seek.CarriedOut();
    AState->show_while_paused = 1;
    AState->Seek.FlushTaken();
    WakePausedThreads(AState);
}

// The read loop waits once the queues hold a few packets: paused, for a
// wake, else a few milliseconds. A seek that passes over pictures before its
// place takes them faster than that lets more come: the read loop is woken
// when the queue runs dry then (the passing over ends before the end of
// input, where the read loop goes on putting empty packets).
void WakeReadLoopWhenDrained(PVideoState AState)
{
    if (AState->Seek.PassingOver() && AState->videoq.nb_packets == 0)
        WakePausedThreads(AState);
}

// The decoder's next picture, if it has one ready.
bool ReceivePicture(PVideoState AState, AVCodecContext* AContext, AVFrame* AFrame)
{
    AState->video_output_pending = ffapi::avcodec_receive_frame(AContext, AFrame) == 0;
    return AState->video_output_pending;
}

}  // namespace

int64_t ChooseVideoTimeStamp(int32_t ADecoderReorderPts, int64_t AReordered, int64_t ADts,
                             int64_t AFaultyPts, int64_t AFaultyDts)
{
    if (AReordered != AV_NOPTS_VALUE &&
        (ADecoderReorderPts == 1 || (ADecoderReorderPts != 0 && AFaultyPts < AFaultyDts) ||
         ADts == AV_NOPTS_VALUE))
        return AReordered;
    return ADts;
}

void CountTimeStampFault(int64_t AStamp, int64_t& ALast, int64_t& AFaults)
{
    if (AStamp == AV_NOPTS_VALUE)
        return;
    if (AStamp <= ALast)
        ++AFaults;
    ALast = AStamp;
}

bool PassDecodedPicture(float& ASkipFramesIndex, float ASkipFrames)
{
    ASkipFramesIndex += 1.0f;
    if (ASkipFramesIndex < ASkipFrames)
        return false;
    ASkipFramesIndex -= std::max(ASkipFrames, 1.0f);
    return true;
}

bool MayBeLastPicture(const TVideoState& AState, const AVPacket& APacket)
{
    return (!APacket.data && APacket.size == 0) ||
           (AState.ErrorEOF && AState.videoq.nb_packets == 0);
}

namespace {

// The flush packet of a seek: the decoder and the seek's passing over
// start afresh, and the queued pictures of the old position go.
void TakeFlushPacket(PVideoState AState, AVCodecContext* AContext, AVPacket* APacket)
{
    ffapi::avcodec_flush_buffers(AContext);
    AState->video_output_pending = false;
    AState->video_drained = false;
    AState->video_stamps_checked = false;
    AState->video_stamps_partial = false;
    AState->Seek.TakeFlush();
    // The flush packet's data is never released.
    *APacket = AVPacket{};
    ffapi::av_packet_unref(APacket);
    ResetAfterFlush(AState);
}

// Hands a packet to the decoder: an empty one (end of input) drains it, once.
// The first packet after a start or a seek tells how the stream is stamped.
void SendToDecoder(PVideoState AState, AVCodecContext* AContext, const AVPacket* APacket)
{
    if (!APacket->data && APacket->size == 0) {
        if (!AState->video_drained)
            ffapi::avcodec_send_packet(AContext, nullptr);
        AState->video_drained = true;
        return;
    }
    if (!AState->video_stamps_checked) {
        AState->video_decoding_stamps_only = APacket->pts == AV_NOPTS_VALUE;
        AState->video_stamp_lead = APacket->pts != AV_NOPTS_VALUE && APacket->dts != AV_NOPTS_VALUE
                                       ? std::max<int64_t>(0, APacket->pts - APacket->dts)
                                       : 0;
    }
    AState->video_stamps_checked = true;
    AState->video_stamps_partial = AState->video_stamps_partial || APacket->pts == AV_NOPTS_VALUE;
    // Errors are passed over: the packet gives no picture.
    ffapi::avcodec_send_packet(AContext, APacket);
}

// The end of input gave no picture: the decoder has handed out its last one.
// No picture comes for a waiting seek, nor for a pause at the open, and the
// position check may report the end once it has been shown.
void NoteLastPictureGiven(PVideoState AState)
{
    AState->video_ended = 1;
    AState->Seek.SignalPicture();
    ReportOpenPause(AState);
    AState->Owner->UpdatePosition();
}

// The time (stream time base) of a picture that comes without any stamp (the
// pictures a decoder still holds at the end of input): a picture after the
// latest one; AV_NOPTS_VALUE before any picture since the flush.
int64_t FollowingPictureTime(PVideoState AState)
{
    const int64_t latest = AState->Seek.LatestPictureTime();
    if (latest == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return latest +
           std::llround(AState->video_frame_duration / av_q2d(AState->video_st.load()->time_base));
}

// The picture's time in the stream's time base (TimePicture). The decoder
// carries each packet's presentation stamp through its reordering (pts) and
// gives the decoding stamp of the packet that completed the picture
// (pkt_dts); each counts its faults here.
int64_t PictureTime(PVideoState AState, const AVCodecContext* AContext, const AVFrame* AFrame)
{
    PVideoState is = AState;
    TPictureStamps stamps;
    stamps.Reordered = AFrame->pts;
    stamps.Dts = AFrame->pkt_dts;
    CountTimeStampFault(stamps.Dts, is->last_dts_for_fault_detection, is->faulty_dts);
    CountTimeStampFault(stamps.Reordered, is->last_pts_for_fault_detection, is->faulty_pts);
    stamps.DecoderReorderPts = is->Owner->Fdecoder_reorder_pts;
    stamps.FaultyPts = is->faulty_pts;
    stamps.FaultyDts = is->faulty_dts;
    stamps.DecodingStampsOnly = is->video_decoding_stamps_only;
    stamps.StampsPartial = is->video_stamps_partial;
    stamps.StampLead = is->video_stamp_lead;
    const AVStream* stream = is->video_st.load();
    stamps.Delay =
        DecodingStampDelay(AContext->has_b_frames, stream->r_frame_rate, stream->time_base);
    const TPictureTime time = TimePicture(stamps);
    return time.Step == TPictureTimeStep::AfterLatest ? FollowingPictureTime(is) : time.Time;
}

}  // namespace

int DecodeVideoPacket(PVideoState AState, AVFrame* AFrame, int64_t& APts, AVPacket* APacket)
{
    PVideoState is = AState;
    AVCodecContext* ctx = is->video_ctx;
    if (is->Seek.TakeNextPicture(AFrame, APts))
        return 1;
    // A packet may give more than one picture (the decoder's delayed ones at
    // the end of input): those come out before the next packet goes in.
    bool got = is->video_output_pending && ReceivePicture(is, ctx, AFrame);
    if (!got) {
        ffapi::av_packet_unref(APacket);
        WakeReadLoopWhenDrained(is);
        if (PacketQueueGet(is->videoq, APacket, 1) < 0)
            return -1;
        is->Sound.PictureUnderWay();
        if (APacket->data == is->Owner->Fflush_pkt.data) {
            TakeFlushPacket(is, ctx, APacket);
            return 0;
        }
        SendToDecoder(is, ctx, APacket);
        got = ReceivePicture(is, ctx, AFrame);
        const bool endOfInput = !APacket->data && APacket->size == 0;
        if (!got && endOfInput && is->Seek.TakeHeldPicture(AFrame, APts)) {
            // The decoder has handed out everything: the last picture.
            is->video_ended = 1;
            return 1;
        }
        if (!got && endOfInput)
            NoteLastPictureGiven(is);
    }
    if (!got)
        return 0;

    if (is->Seek.PassOverUnrebuilt(AFrame))
        return 0;
    APts = PictureTime(is, ctx, AFrame);
    if (is->Seek.PassOver(AFrame, APts))
        return 0;
    if (MayBeLastPicture(*is, *APacket) ||
        PassDecodedPicture(is->skip_frames_index, is->skip_frames))
        return 1;
    ffapi::av_frame_unref(AFrame);
    return 0;
}

namespace {

// Builds the graph at once, for the upright pictures, when the decoder knows
// its pictures, so that a filter text the library rejects ends the thread
// before any picture. False when it was rejected.
bool BuildFirstGraph(PVideoState AState, TVideoDecodeState& ADecodeState)
{
    const AVCodecContext* ctx = AState->video_ctx;
    if (ctx->width <= 0 || ctx->height <= 0 || ctx->pix_fmt == AV_PIX_FMT_NONE)
        return true;
    const TPictureGeometry upright = UprightGeometry(
        {ctx->width, ctx->height, ctx->sample_aspect_ratio, ctx->pix_fmt}, ADecodeState.streamTurn);
    return ConfigureVideoFilters(AState, ADecodeState, upright.Width, upright.Height,
                                 upright.PixFmt, upright.SampleAspect) >= 0;
}

// A seek while paused goes on only once the demux thread has queued its
// flush packet: a packet from before the seek would give a
// picture that waits for room in the full queue, and the flush behind it
// would never make the queued pictures due.
void WaitForPlayOrSeek(PVideoState AState)
{
    for (;;) {
        const uint64_t seen = PauseWakeCount(AState);
        if (AState->paused == 0 || PacketQueueAborted(AState->videoq) ||
            AState->Seek.PausedSeekCarriedOut() || AState->open_paused != 0)
            return;
        WaitForPauseWake(AState, seen);
    }
}

// After a picture was queued (or dropped for want of an overlay): a waiting
// seek, a pause at the open and a step hear of it.
void AfterPictureQueued(PVideoState AState)
{
    AState->Seek.SignalPicture();
    if (AState->open_paused != 0) {
        if (AState->open_paused < 2)
            ++AState->open_paused;
        else
            ReportOpenPause(AState);
    }
    // A step pauses again after one picture, which is shown.
    TPlaybackOwner* player = AState->Owner;
    if (player->Fstep)
        if (TVideoState* current = player->FVideoState) {
            {
                std::lock_guard lock(current->pictq_mutex);
                current->show_while_paused = 1;
            }
            ToggleStreamPause(current);
            WakePausedThreads(current);
        }
}

// Decodes and queues pictures until the queue is aborted or the filter graph
// fails.
void DecodePictures(PVideoState AState)
{
    PVideoState is = AState;
    TVideoDecodeState ds;
    ds.decoded.reset(ffapi::av_frame_alloc());
    ds.filtered.reset(ffapi::av_frame_alloc());
    ds.packet.reset(ffapi::av_packet_alloc());
    if (!ds.decoded || !ds.filtered || !ds.packet)
        return;
    ds.streamTurn = StreamDisplayTurn(is->video_st.load()).Turn();
    if (!BuildFirstGraph(is, ds))
        return;

    for (;;) {
        WaitForPlayOrSeek(is);
        int64_t pts = 0, pos = -1;
        if (TakeFilteredPicture(is, ds, pts, pos) < 0)
            break;
        is->Seek.PictureDecoded();
        std::optional<double> seconds;
        if (pts != AV_NOPTS_VALUE)
            seconds = static_cast<double>(pts) / AV_TIME_BASE;
        if (SubmitPicture(is, ds.filtered.get(), seconds, pos) < 0)
            break;
        AfterPictureQueued(is);
    }
}

}  // namespace

int VideoDecodeThread(PVideoState AState)
{
    DecodePictures(AState);
    // No more pictures: nobody waits for one, and the end can be reported.
    AState->video_ended = 1;
    AState->Seek.SignalPicture(true);
    if (!PacketQueueAborted(AState->videoq))
        ReportOpenPause(AState);
    return 0;
}

void ReportOpenPause(PVideoState AState)
{
    if (AState->open_paused.exchange(0) != 0)
        AState->Owner->ReportOpenState(psPause);
}
