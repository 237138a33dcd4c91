// Video and subtitle output: a decoded picture goes through the output's
// video stage (engine/vout/VideoOutputStage.h), which filters it or crops and
// rescales it, syncs and holds it, and is stamped and encoded here; a decoded subtitle is
// re-stamped and encoded.

#include "engine/common/ErrorCodes.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/ContentClock.h"
#include "engine/vout/EncoderPicture.h"
#include "engine/vout/SubtitleOutput.h"
#include "engine/vout/VideoOutputStage.h"
#include "engine/vout/VideoSync.h"
#include "platform/Format.h"

// Adapts the callbacks of an output's video stage to this transcoder and one output stream and its
// input stream. It holds only references, so each push or drain builds one on the stack and drops
// it when the call returns.
class TCustomFFmpeg::TVideoOutputSink final : public TVideoStageSink {
public:
    TVideoOutputSink(TCustomFFmpeg& AOwner, TAVOutputStream& AOst, TAVInputStream& AIst)
        : FOwner(AOwner), FOst(AOst), FIst(AIst)
    {}

    TVideoSyncInput SyncInput() override { return FOwner.VideoSyncInput(FOst); }

    // The stage moves the input stream's clock, the same pts that DoVideoOut and EndVideoOutput
    // later hand back to the stage.
    void ClockAt(int64_t APts) override { FIst.pts = APts; }

    void Decided(const TVideoSyncDecision& ADecision, bool ATail) override
    {
        // Keeps the output position that the sync chose, so the next VideoSyncInput and
        // WriteCopies start from it.
        FOst.sync_opts = ADecision.SyncOpts;
        CountDupOrDrop(ADecision, FOwner.Fnb_frames_dup, FOwner.Fnb_frames_drop,
                       FOwner.FShowDupOrDrop);
        // Tail decisions and quiet runs are counted but not logged; a decision that neither drops
        // nor duplicates is never logged.
        if (!ATail && FOwner.Fverbose > 2 && (ADecision.Dropped || ADecision.Duplicates > 0))
            GetFFLogger().Log(&FOwner, llVerbose, DupOrDropText(ADecision));
    }

    int WriteCopies(AVFrame* APicture, const AVFrame* ASource, int ACopies) override
    {
        return FOwner.WriteCopies(FOst, FIst, APicture, ASource, ACopies);
    }

    void Pushed(int ABytes) override
    {
        // Statistics are only written for a picture that produced bytes, and only when a
        // statistics file is named.
        if (ABytes > 0 && !FOwner.Fvstats_filename.empty())
            FOwner.DoVideoStats(FOst, ABytes);
    }

    void SizeChanged(const AVFrame& AFrame) override { FOwner.LogInputSizeChange(FIst, AFrame); }

    void CropFailed() override
    {
        // With exit_on_error set the crop failure ends the job; otherwise it is only logged and
        // the stage carries on.
        if (FOwner.Fexit_on_error)
            throw FFmpegException("error cropping picture");
        GetFFLogger().Log(&FOwner, llError, "error cropping picture");
    }

private:
    TCustomFFmpeg& FOwner;
    TAVOutputStream& FOst;
    TAVInputStream& FIst;
};

// Takes a fresh snapshot on every call, so it reflects sync_opts and frame_number as WriteCopies
// last advanced them.
TVideoSyncInput TCustomFFmpeg::VideoSyncInput(const TAVOutputStream& AOst) const
{
    TVideoSyncInput sync;
    sync.Method = Fvideo_sync_method;
    sync.VariableFpsFormat =
        (Foutput_files[AOst.file_index].Context->oformat->flags & AVFMT_VARIABLE_FPS) != 0;
    sync.Pts = AOst.sync_ist->pts;
    // The pictures follow a sound encoder's delay the output cannot carry.
    sync.StartTime = Fstart_time - AOst.sound_delay;
    sync.TimeBase = AOst.enc->ctx->time_base;
    sync.SyncOpts = AOst.sync_opts;
    sync.FrameNumber = AOst.frame_number;
    sync.FrameLimit = Fmax_frames[AVMEDIA_TYPE_VIDEO];
    // The content end time is only set when the driving input has a content clock; otherwise it
    // keeps its default.
    if (AOst.sync_ist->content)
        sync.ContentEndTime = ContentEndTime(*AOst.sync_ist->content);
    return sync;
}

void TCustomFFmpeg::EndVideoOutput(TAVOutputStream& AOst, TAVInputStream& AIst)
{
    // INT64_MAX means no recording limit. Otherwise the limit is the start plus the length: a
    // start of 2 s and a length of 10 s give an end at 12 s, in the same units.
    const int64_t limit = Frecording_time != INT64_MAX ? Fstart_time + Frecording_time : INT64_MAX;
    TVideoOutputSink sink(*this, AOst, AIst);
    // Draining comes first and shares the sink with WriteTail, so the tail starts from the
    // sync_opts and frame number the drain left behind.
    AOst.video->Drain({AIst.pts, AIst.picture_length, AIst.still}, *AOst.enc->ctx, sink);
    AOst.video->WriteTail(limit, sink);
}

int TCustomFFmpeg::WriteCopies(TAVOutputStream& AOst, const TAVInputStream& AIst, AVFrame* APicture,
                               const AVFrame* ASource, int ACopies)
{
    // With no picture or no copies, nothing is encoded and the counters stay where they are.
    if (!APicture || ACopies <= 0)
        return 0;
    const AVCodecContext* enc = AOst.enc->ctx.get();
    // The stamp is filled once per call and applied unchanged to every copy.
    TEncoderPictureStamp stamp;
    stamp.CodecFlags = enc->flags;
    stamp.TopFieldFirst = Ftop_field_first;
    stamp.SameQuality = Fsame_quality;
    stamp.InputQuality = AIst.quality;
    stamp.OutputQuality = enc->global_quality;
    stamp.FreePictureType = Fme_threshold == 0;
    int bytes = 0;
    // Each copy is stamped at the current sync_opts, encoded, and passed to the post hooks, after
    // which both counters advance by one. Three copies starting at sync_opts 10 are stamped 10, 11
    // and 12 and leave it at 13. The returned value is the sum of the encoded bytes.
    WriteCopiesUntilBroken(ACopies, FBroken, [&] {
        StampEncoderPicture(APicture, ASource, stamp, AOst.sync_opts);
        bytes += EncodeAndWrite(AOst, APicture);
        FPostHookStage.RunPostHooks(PictureOf(*APicture), APicture->format, APicture->width,
                                    APicture->height, AIst.pts, AOst.frame_number);
        ++AOst.sync_opts;
        ++AOst.frame_number;
    });
    return bytes;
}

void TCustomFFmpeg::DoVideoOut(TAVOutputStream& AOst, TAVInputStream& AIst, AVFrame* AFrame,
                               int& AEncodedSize)
{
    TVideoOutputSink sink(*this, AOst, AIst);
    // The stage's return value, the bytes encoded for this picture, reaches the caller through
    // AEncodedSize.
    AEncodedSize =
        AOst.video->Push(AFrame, {AIst.pts, AIst.picture_length, AIst.still}, *AOst.enc->ctx, sink);
}

void TCustomFFmpeg::LogInputSizeChange(const TAVInputStream& AIst, const AVFrame& AFrame)
{
    // The name lookup can return null for an unknown format; the log then prints "none".
    const char* format = ffapi::av_get_pix_fmt_name(static_cast<AVPixelFormat>(AFrame.format));
    GetFFLogger().Log(this, llQuiet,
                      Format("Input Stream #%d.%d frame size changed to %dx%d, %s", AIst.file_index,
                             AIst.index, AFrame.width, AFrame.height, format ? format : "none"));
}

void TCustomFFmpeg::DoSubtitleOut(TAVOutputStream& AOst, TAVInputStream& AIst, AVSubtitle& ASub,
                                  int64_t APts)
{
    // Packets are timed in the output stream's time base and tagged with its index.
    const TSubtitleTarget target{AOst.enc->ctx.get(), AOst.st->time_base, AOst.index};
    EncodeSubtitlePackets(
        target, ASub, APts, AIst.st->time_base, Fsubtitle_out, AOst.pkt.get(),
        [&](AVPacket* APacket) { WriteFrame(AOst, APacket, AOst.st->time_base); },
        [&](const std::string& AMessage) {
            // A subtitle encoding error ends the job under exit_on_error; otherwise it is logged
            // and encoding goes on.
            if (Fexit_on_error)
                throw FFmpegException(AMessage);
            GetFFLogger().Log(this, llError, AMessage);
        });
}
