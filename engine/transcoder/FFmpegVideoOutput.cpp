// Video and subtitle output: a decoded picture is cropped and rescaled to
// the encoder's size and format, stamped from the input clock and encoded;
// a decoded subtitle is re-stamped and encoded.

#include "engine/common/ErrorCodes.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <algorithm>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/ContentClock.h"
#include "engine/vout/EncoderPicture.h"
#include "engine/vout/SubtitleOutput.h"
#include "engine/vout/VideoOutputGeometry.h"
#include "engine/vout/VideoPictureScale.h"
#include "engine/vout/VideoSync.h"
#include "platform/Format.h"

TVideoSyncInput TCustomFFmpeg::VideoSyncInput(const TAVOutputStream& AOst) const
{
    TVideoSyncInput sync;
    sync.Method = Fvideo_sync_method;
    sync.VariableFpsFormat =
        (Foutput_files[AOst.file_index].Context->oformat->flags & AVFMT_VARIABLE_FPS) != 0;
    sync.Pts = AOst.sync_ist->pts;
    sync.StartTime = Fstart_time;
    sync.TimeBase = AOst.enc->ctx->time_base;
    sync.SyncOpts = AOst.sync_opts;
    sync.FrameNumber = AOst.frame_number;
    sync.FrameLimit = Fmax_frames[AVMEDIA_TYPE_VIDEO];
    if (AOst.sync_ist->content)
        sync.ContentEnd = ContentEnd(*AOst.sync_ist->content);
    sync.Holding = AOst.holding;
    return sync;
}

void TCustomFFmpeg::WriteHeldTail(TAVOutputStream& AOst, TAVInputStream& AIst)
{
    if (!AOst.holding || AOst.held_end == AV_NOPTS_VALUE)
        return;
    TVideoSyncInput tail = VideoSyncInput(AOst);
    tail.Pts = AOst.held_end;
    if (Frecording_time != INT64_MAX)
        tail.Pts = std::min(tail.Pts, Fstart_time + Frecording_time);
    const TVideoSyncDecision decision = DecideHeldTail(tail);
    AOst.sync_opts = decision.SyncOpts;
    CountDupOrDrop(decision, Fnb_frames_dup, Fnb_frames_drop, FShowDupOrDrop);
    AVFrame* held = HeldPicture(AOst);
    const int size = WriteCopies(AOst, AIst, held, held, decision.Held);
    if (size > 0 && !Fvstats_filename.empty())
        DoVideoStats(AOst, size);
    AOst.holding = false;
    ffapi::av_frame_unref(AOst.held.get());
}

AVFrame* TCustomFFmpeg::HeldPicture(TAVOutputStream& AOst)
{
    if (!AOst.holding)
        return nullptr;
    return AOst.held_scaled ? AOst.pict_tmp.get() : AOst.held.get();
}

void TCustomFFmpeg::HoldPicture(TAVOutputStream& AOst, const TAVInputStream& AIst,
                                AVFrame* APicture)
{
    // Pass-through keeps every picture's own time, and a still is offered
    // again as the content goes on.
    if (Fvideo_sync_method == 0 || AIst.still || !AOst.held)
        return;
    AVFrame* held = AOst.held.get();
    ffapi::av_frame_unref(held);
    // The rescaled picture stays in pict_tmp until the next one is scaled,
    // after the held copies; a reference to it would make the scaler copy.
    AOst.held_scaled = APicture == AOst.pict_tmp.get();
    AOst.holding = AOst.held_scaled || ffapi::av_frame_ref(held, APicture) >= 0;
    AOst.held_end = AIst.picture_length > 0 ? AIst.pts + AIst.picture_length : AV_NOPTS_VALUE;
}

int TCustomFFmpeg::WriteCopies(TAVOutputStream& AOst, const TAVInputStream& AIst, AVFrame* APicture,
                               const AVFrame* ASource, int ACopies)
{
    if (!APicture || ACopies <= 0)
        return 0;
    const AVCodecContext* enc = AOst.enc->ctx.get();
    TEncoderPictureStamp stamp;
    stamp.CodecFlags = enc->flags;
    stamp.TopFieldFirst = Ftop_field_first;
    stamp.SameQuality = Fsame_quality;
    stamp.InputQuality = AIst.quality;
    stamp.OutputQuality = enc->global_quality;
    stamp.FreePictureType = Fme_threshold == 0;
    int bytes = 0;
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
    AEncodedSize = 0;
    AVCodecContext* enc = AOst.enc->ctx.get();
    const TVideoSyncDecision decision = DecideVideoSync(VideoSyncInput(AOst));
    AOst.sync_opts = decision.SyncOpts;
    CountDupOrDrop(decision, Fnb_frames_dup, Fnb_frames_drop, FShowDupOrDrop);
    if (Fverbose > 2 && (decision.Dropped || decision.Duplicates > 0))
        GetFFLogger().Log(this, llVerbose, DupOrDropText(decision));
    AVFrame* held = HeldPicture(AOst);
    AEncodedSize += WriteCopies(AOst, AIst, held, held, decision.Held);
    if (decision.Frames <= 0) {
        // The held picture stands for a dropped one, up to its end.
        if (AOst.holding && AIst.picture_length > 0)
            AOst.held_end = std::max(AOst.held_end, AIst.pts + AIst.picture_length);
        return;
    }

    AVFrame* picture = AFrame;
    if (!AOst.filter) {
        // A new picture size moves the bands first, so that the crop stays
        // inside the picture.
        TVideoOutputGeometry geometry = AOst.Geometry();
        if (InputGeometryChanged(geometry, AFrame->width, AFrame->height, AFrame->format)) {
            LogInputSizeChange(AIst, *AFrame);
            if (!AOst.video_resample) {
                // Pictures that had the encoder's size so far are scaled to it
                // from now on (joined recordings, broadcasts).
                AOst.pict_tmp = NewScaledPicture(enc->pix_fmt, enc->width, enc->height);
                if (!AOst.pict_tmp)
                    throw FFmpegException("Cannot allocate temp picture, check pix fmt",
                                          AVERROR(ENOMEM));
                AOst.video_resample = true;
            }
            AdoptInputGeometry(geometry, AFrame->width, AFrame->height, AFrame->format);
            AOst.TakeGeometry(geometry);
            AOst.img_resample_ctx.reset(ffapi::sws_getContext(
                AOst.resample_width, AOst.resample_height,
                static_cast<AVPixelFormat>(AFrame->format), enc->width, enc->height, enc->pix_fmt,
                static_cast<int>(Fsws_flags), nullptr, nullptr, nullptr));
            if (!AOst.img_resample_ctx)
                throw FFmpegException("Cannot get resampling context", AVERROR_PICTURE_NOT_SCALED);
        }
        if (AOst.video_crop) {
            // A view of the decoded picture: other outputs still take it whole.
            AVFrame* cropped = AOst.cropped.get();
            ffapi::av_frame_unref(cropped);
            if (ffapi::av_frame_ref(cropped, AFrame) < 0 ||
                !CropPicture(cropped,
                             {AOst.topBand, AOst.bottomBand, AOst.leftBand, AOst.rightBand})) {
                if (Fexit_on_error)
                    throw FFmpegException("error cropping picture");
                GetFFLogger().Log(this, llError, "error cropping picture");
                return;
            }
            picture = cropped;
        }
        if (AOst.video_resample) {
            AVFrame* scaled = AOst.pict_tmp.get();
            if (const int ret = ScaleIntoPicture(AOst.img_resample_ctx.get(), picture,
                                                 AOst.resample_height, scaled);
                ret < 0)
                throw FFmpegException("Cannot allocate temp picture, check pix fmt", ret);
            picture = scaled;
        }
    }

    AEncodedSize += WriteCopies(AOst, AIst, picture, AFrame, decision.Frames);
    HoldPicture(AOst, AIst, picture);
}

void TCustomFFmpeg::LogInputSizeChange(const TAVInputStream& AIst, const AVFrame& AFrame)
{
    const char* format = ffapi::av_get_pix_fmt_name(static_cast<AVPixelFormat>(AFrame.format));
    GetFFLogger().Log(this, llQuiet,
                      Format("Input Stream #%d.%d frame size changed to %dx%d, %s", AIst.file_index,
                             AIst.index, AFrame.width, AFrame.height, format ? format : "none"));
}

void TCustomFFmpeg::DoSubtitleOut(TAVOutputStream& AOst, TAVInputStream& AIst, AVSubtitle& ASub,
                                  int64_t APts)
{
    const TSubtitleTarget target{AOst.enc->ctx.get(), AOst.st->time_base, AOst.index};
    EncodeSubtitlePackets(
        target, ASub, APts, AIst.st->time_base, Fsubtitle_out, AOst.pkt.get(),
        [&](AVPacket* APacket) { WriteFrame(AOst, APacket, AOst.st->time_base); },
        [&](const std::string& AMessage) {
            if (Fexit_on_error)
                throw FFmpegException(AMessage);
            GetFFLogger().Log(this, llError, AMessage);
        });
}
