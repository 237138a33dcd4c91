// Video and subtitle output: a decoded picture is cropped and rescaled to
// the encoder's size and format, stamped from the input clock and encoded;
// a decoded subtitle is re-stamped and encoded.

#include "engine/FFmpeg.h"

#include <algorithm>
#include <cmath>

#include "engine/FFmpegApi.h"
#include "engine/FFmpegLogger.h"
#include "platform/Format.h"

// Decides from the input clock how many times this picture is encoded (0 drops it, more than 1
// duplicates it), crops and rescales it unless a filter is set, then encodes each copy at the next
// tick; AEncodedSize is the sum of what EncodeAndWrite returns.
void TCustomFFmpeg::DoVideoOut(TAVOutputStream& ost, TAVInputStream& ist, AVFrame* AFrame, int& AEncodedSize)
{
    AEncodedSize = 0;
    AVCodecContext* enc = ost.enc->ctx.get();
    // The picture's time in encoder ticks; a broken time base makes every
    // picture follow the last.
    const bool ticks = enc->time_base.num > 0 && enc->time_base.den > 0;
    // Seconds since the start, e.g. pts 2,040,000 with Fstart_time 40,000 gives 2.0 s, which at
    // time base 1/25 makes sync 50.
    const double seconds = static_cast<double>(ost.sync_ist->pts - Fstart_time) / 1000000.0;
    const double sync = ticks ? seconds / av_q2d(enc->time_base) : static_cast<double>(ost.sync_opts);
    int frames = 1;
    const bool variable = (Foutput_files[ost.file_index].Context->oformat->flags & AVFMT_VARIABLE_FPS) != 0;
    // Method 0 neither drops nor duplicates; the output pts simply follows the rounded input time.
    if (Fvideo_sync_method == 0) {
        ost.sync_opts = std::llrint(sync);
    } else {
        // vdelta is how many ticks the input is ahead of the next output tick. For example, with
        // sync 50 and sync_opts 47 it is 3, so a constant-rate sync encodes 3 copies.
        const double vdelta = sync - static_cast<double>(ost.sync_opts);
        // More than 1.1 ticks behind drops the picture under every non-zero method.
        if (vdelta < -1.1)
            frames = 0;
        else if (Fvideo_sync_method == 2 || (Fvideo_sync_method < 0 && variable)) {
            if (vdelta <= -0.6)
                frames = 0;
            else if (vdelta > 0.6)
                ost.sync_opts = std::llrint(sync);
        } else if (vdelta > 1.1)
            frames = static_cast<int>(std::llrint(vdelta));
        if (frames == 0) {
            ++Fnb_frames_drop;
            FShowDupOrDrop = true;
            if (Fverbose > 2)
                GetFFLogger().Log(this, llVerbose, "*** drop!");
        } else if (frames > 1) {
            Fnb_frames_dup += frames - 1;
            FShowDupOrDrop = true;
            if (Fverbose > 2)
                GetFFLogger().Log(this, llVerbose, Format("*** %d dup!", frames - 1));
        }
    }
    // Caps the copies at what is left of the video frame limit, e.g. a limit of 100 with 99
    // written turns 3 copies into 1; a reached limit returns before any cropping or encoding.
    frames = std::min(frames, Fmax_frames[AVMEDIA_TYPE_VIDEO] - ost.frame_number);
    if (frames <= 0)
        return;

    AVFrame* picture = AFrame;
    // With a filter set, the frame goes to the encoder as it came, with no crop or rescale here.
    if (!ost.filter) {
        if (ost.video_crop) {
            // Cropping works on a second reference to the same data, so AFrame keeps its full size
            // and only the copy's pointers and size change.
            AVFrame* cropped = ost.cropped.get();
            ffapi::av_frame_unref(cropped);
            if (ffapi::av_frame_ref(cropped, AFrame) < 0)
                throw FFmpegException("error cropping picture");
            cropped->crop_top = static_cast<size_t>(ost.topBand);
            cropped->crop_bottom = static_cast<size_t>(ost.bottomBand);
            cropped->crop_left = static_cast<size_t>(ost.leftBand);
            cropped->crop_right = static_cast<size_t>(ost.rightBand);
            // Unaligned cropping keeps the exact band sizes rather than rounding the left edge for
            // alignment.
            if (ffapi::av_frame_apply_cropping(cropped, AV_FRAME_CROP_UNALIGNED) < 0) {
                if (Fexit_on_error)
                    throw FFmpegException("error cropping picture");
                GetFFLogger().Log(this, llError, "error cropping picture");
                return;
            }
            picture = cropped;
        }
        // The size after the bands, e.g. 720 wide with 8-pixel left and right bands gives 704. The
        // scaler is rebuilt only when this size or the pixel format differs from what it was last
        // built for.
        const int width = AFrame->width - ost.leftBand - ost.rightBand;
        const int height = AFrame->height - ost.topBand - ost.bottomBand;
        if (width != ost.resample_width || height != ost.resample_height || AFrame->format != ost.resample_pix_fmt) {
            GetFFLogger().Log(this, llQuiet,
                              Format("Input Stream #%d.%d frame size changed to %dx%d, %s", ist.file_index, ist.index,
                                     AFrame->width, AFrame->height,
                                     ffapi::av_get_pix_fmt_name(static_cast<AVPixelFormat>(AFrame->format))));
            // A size or format change is only allowed when resampling is on; otherwise it is an
            // assertion failure.
            if (!ost.video_resample)
                throw EAssertionFailed("Assertion failure");
            ost.resample_width = width;
            ost.resample_height = height;
            ost.resample_pix_fmt = AFrame->format;
            // The scaler reads the cropped size and writes the encoder's size and pixel format.
            ost.img_resample_ctx.reset(ffapi::sws_getContext(width, height, static_cast<AVPixelFormat>(AFrame->format),
                                                             enc->width, enc->height, enc->pix_fmt,
                                                             static_cast<int>(Fsws_flags), nullptr, nullptr, nullptr));
            if (!ost.img_resample_ctx)
                throw FFmpegException("Cannot get resampling context");
        }
        if (ost.video_resample) {
            AVFrame* scaled = ost.pict_tmp.get();
            // The encoder may still hold the last picture.
            if (ffapi::av_frame_make_writable(scaled) < 0)
                throw FFmpegException("Cannot allocate temp picture, check pix fmt");
            // Scales rows 0 to resample_height of the (possibly cropped) picture into pict_tmp.
            ffapi::sws_scale(ost.img_resample_ctx.get(), picture->data, picture->linesize, 0, ost.resample_height,
                             scaled->data, scaled->linesize);
            picture = scaled;
        }
    }
    // Cleared so the encoder picks the frame type; quality carries the input's quality only in
    // same-quality mode.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    picture->quality = static_cast<int>(Fsame_quality ? ist.quality : 0);
    // Duplicates are the same picture at consecutive pts. FBroken stops between copies, and the
    // post hooks see each copy after it is encoded.
    for (int i = 0; i < frames && !FBroken; ++i) {
        picture->pts = ost.sync_opts;
        AEncodedSize += EncodeAndWrite(ost, picture);
        FPostHookStage.RunPostHooks(PictureOf(*picture), picture->format, picture->width, picture->height, ist.pts,
                                    ost.frame_number);
        ++ost.sync_opts;
        ++ost.frame_number;
    }
}

// Encodes a subtitle once, or twice for DVB, into one shared buffer, and writes each result as its
// own packet stamped in the output stream's time base.
void TCustomFFmpeg::DoSubtitleOut(TAVOutputStream& ost, TAVInputStream& ist, AVSubtitle& ASub, int64_t APts)
{
    if (APts == AV_NOPTS_VALUE) {
        if (Fexit_on_error)
            throw FFmpegException("Subtitle packets must have a pts");
        GetFFLogger().Log(this, llError, "Subtitle packets must have a pts");
        return;
    }
    constexpr size_t SubtitleOutSize = 1048576;
    // The 1 MiB buffer is allocated on first use and reused for every later subtitle.
    if (Fsubtitle_out.empty())
        Fsubtitle_out.resize(SubtitleOutSize);
    AVCodecContext* enc = ost.enc->ctx.get();
    const bool dvb = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    const int packets = dvb ? 2 : 1;
    const AVRational ms{1, 1000};
    for (int i = 0; i < packets; ++i) {
        // Stream pts in microseconds plus start_display_time, converted from milliseconds.
        ASub.pts = ffapi::av_rescale_q(APts, ist.st->time_base, AV_TIME_BASE_Q) +
                   ffapi::av_rescale_q(ASub.start_display_time, ms, AV_TIME_BASE_Q);
        // Rebases the display window to begin at 0, e.g. start 500 and end 2500 become 0 to 2000
        // with the pts 500 ms later; on the second DVB pass start is already 0, so nothing shifts.
        ASub.end_display_time -= ASub.start_display_time;
        const uint32_t start = ASub.start_display_time;
        ASub.start_display_time = 0;
        const int size =
            ffapi::avcodec_encode_subtitle(enc, Fsubtitle_out.data(), static_cast<int>(SubtitleOutSize), &ASub);
        if (size < 0)
            throw FFmpegException("Subtitle encoding failed");
        AVPacket* pkt = ost.pkt.get();
        if (ffapi::av_new_packet(pkt, size) < 0)
            throw FFmpegException("Subtitle encoding failed");
        // Only the size bytes the encoder reported are copied into the packet.
        std::copy_n(Fsubtitle_out.data(), size, pkt->data);
        pkt->pts = ffapi::av_rescale_q(ASub.pts, AV_TIME_BASE_Q, ost.st->time_base);
        if (dvb)
            pkt->pts += ffapi::av_rescale_q(i == 0 ? start : ASub.end_display_time, ms, ost.st->time_base);
        // Subtitle packets are stamped with equal decode and presentation times.
        pkt->dts = pkt->pts;
        WriteFrame(ost, pkt, ost.st->time_base);
    }
}
