// Video and subtitle output: a decoded picture is cropped and rescaled to
// the encoder's size and format, stamped from the input clock and encoded;
// a decoded subtitle is re-stamped and encoded.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include "engine/vout/EncoderPicture.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/vout/SubtitleOutput.h"
#include "engine/vout/VideoOutputGeometry.h"
#include "engine/vout/VideoPictureScale.h"
#include "engine/vout/VideoSync.h"
#include "platform/Format.h"

// Asks DecideVideoSync how many copies of this frame the output clock wants, crops and rescales
// the picture when the stream has no ost.filter, then stamps and encodes each copy, adding the
// bytes written to AEncodedSize.
void TCustomFFmpeg::DoVideoOut(TAVOutputStream& ost, TAVInputStream& ist, AVFrame* AFrame, int& AEncodedSize)
{
    // Zero first, so every early return reports nothing encoded.
    AEncodedSize = 0;
    AVCodecContext* enc = ost.enc->ctx.get();
    TVideoSyncInput sync;
    sync.Method = Fvideo_sync_method;
    // Whether the muxer takes variable frame rates is part of the sync decision.
    sync.VariableFpsFormat = (Foutput_files[ost.file_index].Context->oformat->flags & AVFMT_VARIABLE_FPS) != 0;
    sync.Pts = ost.sync_ist->pts;
    sync.StartTime = Fstart_time;
    sync.TimeBase = enc->time_base;
    sync.SyncOpts = ost.sync_opts;
    sync.FrameNumber = ost.frame_number;
    sync.FrameLimit = Fmax_frames[AVMEDIA_TYPE_VIDEO];
    const TVideoSyncDecision decision = DecideVideoSync(sync);
    // Stored before the early return, so the stream's sync counter follows the decision even when
    // no picture is written.
    ost.sync_opts = decision.SyncOpts;
    CountDupOrDrop(decision, Fnb_frames_dup, Fnb_frames_drop, FShowDupOrDrop);
    if (Fverbose > 2 && (decision.Dropped || decision.Duplicates > 0))
        GetFFLogger().Log(this, llVerbose, DupOrDropText(decision));
    // No frames to write: the picture is dropped.
    if (decision.Frames <= 0)
        return;

    AVFrame* picture = AFrame;
    // With ost.filter set the picture reaches the encoder as given; crop and rescale apply only
    // without it.
    if (!ost.filter) {
        // A new picture size moves the bands first, so that the crop stays
        // inside the picture.
        TVideoOutputGeometry geometry;
        geometry.Bands = {ost.topBand, ost.bottomBand, ost.leftBand, ost.rightBand};
        geometry.OriginalBands = {ost.original_topBand, ost.original_bottomBand, ost.original_leftBand,
                                  ost.original_rightBand};
        geometry.OriginalWidth = ost.original_width;
        geometry.OriginalHeight = ost.original_height;
        geometry.ResampleWidth = ost.resample_width;
        geometry.ResampleHeight = ost.resample_height;
        geometry.ResamplePixFmt = ost.resample_pix_fmt;
        if (InputGeometryChanged(geometry, AFrame->width, AFrame->height, AFrame->format)) {
            GetFFLogger().Log(this, llQuiet,
                              Format("Input Stream #%d.%d frame size changed to %dx%d, %s", ist.file_index, ist.index,
                                     AFrame->width, AFrame->height,
                                     ffapi::av_get_pix_fmt_name(static_cast<AVPixelFormat>(AFrame->format))));
            // A size or format change can only be met through the scaler, so a stream without
            // video_resample stops here.
            if (!ost.video_resample)
                throw EAssertionFailed("Assertion failure");
            AdoptInputGeometry(geometry, AFrame->width, AFrame->height, AFrame->format);
            ost.topBand = geometry.Bands.Top;
            ost.bottomBand = geometry.Bands.Bottom;
            ost.leftBand = geometry.Bands.Left;
            ost.rightBand = geometry.Bands.Right;
            ost.resample_width = geometry.ResampleWidth;
            ost.resample_height = geometry.ResampleHeight;
            ost.resample_pix_fmt = geometry.ResamplePixFmt;
            // The scaler is rebuilt from the new source size and format to the encoder's unchanged
            // size and format.
            ost.img_resample_ctx.reset(ffapi::sws_getContext(
                ost.resample_width, ost.resample_height, static_cast<AVPixelFormat>(AFrame->format), enc->width,
                enc->height, enc->pix_fmt, static_cast<int>(Fsws_flags), nullptr, nullptr, nullptr));
            if (!ost.img_resample_ctx)
                throw FFmpegException("Cannot get resampling context");
        }
        if (ost.video_crop) {
            // A view of the decoded picture: other outputs still take it whole.
            AVFrame* cropped = ost.cropped.get();
            // Releases the previous frame's crop before taking a new reference.
            ffapi::av_frame_unref(cropped);
            if (ffapi::av_frame_ref(cropped, AFrame) < 0 ||
                !CropPicture(cropped, {ost.topBand, ost.bottomBand, ost.leftBand, ost.rightBand})) {
                // With exit_on_error the crop failure raises; otherwise it is logged and this
                // frame is not encoded.
                if (Fexit_on_error)
                    throw FFmpegException("error cropping picture");
                GetFFLogger().Log(this, llError, "error cropping picture");
                return;
            }
            picture = cropped;
        }
        if (ost.video_resample) {
            AVFrame* scaled = ost.pict_tmp.get();
            // The source may be the cropped view; ost.resample_height is the height of the slice
            // handed to the scaler.
            if (ScaleIntoPicture(ost.img_resample_ctx.get(), picture, ost.resample_height, scaled) < 0)
                throw FFmpegException("Cannot allocate temp picture, check pix fmt");
            picture = scaled;
        }
    }

    // Built once and applied to every copy of this frame.
    TEncoderPictureStamp stamp;
    stamp.CodecFlags = enc->flags;
    stamp.TopFieldFirst = Ftop_field_first;
    stamp.SameQuality = Fsame_quality;
    stamp.InputQuality = ist.quality;
    stamp.OutputQuality = enc->global_quality;
    stamp.FreePictureType = Fme_threshold == 0;
    // Each run stamps one copy with the current sync_opts and then advances it, so with sync_opts
    // at 10 three runs give pts 10, 11 and 12 and leave it at 13.
    WriteCopiesUntilBroken(decision.Frames, FBroken, [&] {
        // AFrame stays the source of the interlacing flags even when picture is a cropped or
        // scaled one.
        StampEncoderPicture(picture, AFrame, stamp, ost.sync_opts);
        AEncodedSize += EncodeAndWrite(ost, picture);
        // The hooks get the input clock ist.pts and the frame number before it is advanced.
        FPostHookStage.RunPostHooks(PictureOf(*picture), picture->format, picture->width, picture->height, ist.pts,
                                    ost.frame_number);
        ++ost.sync_opts;
        ++ost.frame_number;
    });
}

// Encodes one decoded subtitle and writes each packet through WriteFrame; the packets already
// carry the stream's time base, and a missing pts raises with exit_on_error or is logged.
void TCustomFFmpeg::DoSubtitleOut(TAVOutputStream& ost, TAVInputStream& ist, AVSubtitle& ASub, int64_t APts)
{
    const TSubtitleTarget target{ost.enc->ctx.get(), ost.st->time_base, ost.index};
    EncodeSubtitlePackets(
        target, ASub, APts, ist.st->time_base, Fsubtitle_out, ost.pkt.get(),
        [&](AVPacket* APacket) { WriteFrame(ost, APacket, ost.st->time_base); },
        [&](const std::string& AMessage) {
            if (Fexit_on_error)
                throw FFmpegException(AMessage);
            GetFFLogger().Log(this, llError, AMessage);
        });
}
