// Audio output: decoded audio goes through one resampler into the encoder's
// sample format, rate and channels, waits in a FIFO until a whole encoder
// frame is there, and is encoded and written frame by frame.

#include "engine/FFmpeg.h"

#include <algorithm>
#include <cmath>

#include "engine/FFmpegApi.h"
#include "platform/Format.h"

namespace {

// Samples of one encoder frame; encoders that take any size get blocks of
// this many, so that the frame buffer is made once.
constexpr int AnySizeFrame = 1024;

int EncoderFrameSize(const AVCodecContext* AEncoder)
{
    return AEncoder->frame_size > 1 ? AEncoder->frame_size : AnySizeFrame;
}

// Makes AFrame a writable buffer of ASamples samples in the encoder's layout,
// reusing its buffer when it already has that size.
void PrepareFrame(AVFrame* AFrame, const AVCodecContext* AEncoder, int ASamples)
{
    if (AFrame->buf[0] && AFrame->nb_samples == ASamples) {
        if (ffapi::av_frame_make_writable(AFrame) < 0)
            throw FFmpegException("Out of memory in do_audio_out");
        return;
    }
    ffapi::av_frame_unref(AFrame);
    AFrame->format = AEncoder->sample_fmt;
    AFrame->sample_rate = AEncoder->sample_rate;
    AFrame->nb_samples = ASamples;
    if (ffapi::av_channel_layout_copy(&AFrame->ch_layout, &AEncoder->ch_layout) < 0 ||
        ffapi::av_frame_get_buffer(AFrame, 0) < 0)
        throw FFmpegException("Out of memory in do_audio_out");
}

}  // namespace

void TCustomFFmpeg::do_audio_out(TAVOutputStream& ost, TAVInputStream& ist, AVFrame* AFrame)
{
    AVCodecContext* enc = ost.enc->ctx.get();
    if (!ost.resample) {
        AVChannelLayout in{};
        if (AFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            ffapi::av_channel_layout_default(&in, AFrame->ch_layout.nb_channels);
        else
            ffapi::av_channel_layout_copy(&in, &AFrame->ch_layout);
        SwrContext* swr = nullptr;
        int ret = ffapi::swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &in,
                                             static_cast<AVSampleFormat>(AFrame->format), AFrame->sample_rate, 0,
                                             nullptr);
        ffapi::av_channel_layout_uninit(&in);
        ost.resample.reset(swr);
        if (ret >= 0) {
            ffapi::av_opt_set_int(swr, "filter_size", 16, 0);
            ffapi::av_opt_set_int(swr, "phase_shift", 10, 0);
            ffapi::av_opt_set_double(swr, "cutoff", 0.8, 0);
            ret = ffapi::swr_init(swr);
        }
        if (ret < 0) {
            ost.resample.reset();
            throw FFmpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                         AFrame->ch_layout.nb_channels, AFrame->sample_rate,
                                         enc->ch_layout.nb_channels, enc->sample_rate));
        }
    }
    SwrContext* swr = ost.resample.get();

    // The output time of the first sample still waiting, from the input
    // clock; it never goes back, so packets stay in order.
    const int64_t waiting = ffapi::av_audio_fifo_size(ost.fifo.get()) + ffapi::swr_get_delay(swr, enc->sample_rate);
    const int64_t synced =
        std::llrint(static_cast<double>(ost.sync_ist->pts - Fstart_time) / 1000000.0 * enc->sample_rate) - waiting;
    if (synced > ost.sync_opts || (ost.frame_number == 0 && waiting == 0))
        ost.sync_opts = synced;

    AVFrame* converted = ost.converted.get();
    const int room = ffapi::swr_get_out_samples(swr, AFrame->nb_samples);
    if (room < 0)
        throw FFmpegException("Audio encoding failed");
    if (!converted->buf[0] || converted->nb_samples < room) {
        ffapi::av_frame_unref(converted);
        converted->format = enc->sample_fmt;
        converted->sample_rate = enc->sample_rate;
        converted->nb_samples = std::max(room, 2 * EncoderFrameSize(enc));
        if (ffapi::av_channel_layout_copy(&converted->ch_layout, &enc->ch_layout) < 0 ||
            ffapi::av_frame_get_buffer(converted, 0) < 0)
            throw FFmpegException("Out of memory in do_audio_out");
    }
    const int samples = ffapi::swr_convert(swr, converted->extended_data, converted->nb_samples,
                                           const_cast<const uint8_t**>(AFrame->extended_data), AFrame->nb_samples);
    if (samples < 0)
        throw FFmpegException(Format("Cannot convert %s sample format to %s sample format",
                                     ffapi::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AFrame->format)),
                                     ffapi::av_get_sample_fmt_name(enc->sample_fmt)));
    AVAudioFifo* fifo = ost.fifo.get();
    if (samples > 0 &&
        ffapi::av_audio_fifo_write(fifo, reinterpret_cast<void**>(converted->extended_data), samples) < samples)
        throw FFmpegException("av_fifo_realloc2() failed");
    // Samples from before the output's start (an input seek lands early)
    // are left out.
    if (ost.sync_opts < 0) {
        const int early = static_cast<int>(std::min<int64_t>(-ost.sync_opts, ffapi::av_audio_fifo_size(fifo)));
        ffapi::av_audio_fifo_drain(fifo, early);
        ost.sync_opts += early;
    }

    const int frameSize = EncoderFrameSize(enc);
    AVFrame* frame = ost.audio_frame.get();
    while (ffapi::av_audio_fifo_size(fifo) >= frameSize) {
        PrepareFrame(frame, enc, frameSize);
        ffapi::av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), frameSize);
        frame->pts = ost.sync_opts;
        ost.sync_opts += frameSize;
        ++ost.frame_number;
        EncodeAndWrite(ost, frame);
    }
}

void TCustomFFmpeg::FlushAudioFifo(TAVOutputStream& ost)
{
    AVAudioFifo* fifo = ost.fifo.get();
    if (!fifo || ost.enc->drained)
        return;
    const int waiting = ffapi::av_audio_fifo_size(fifo);
    if (waiting <= 0)
        return;
    AVCodecContext* enc = ost.enc->ctx.get();
    // A short last frame where the encoder takes one, else silence fills it.
    const bool shortFrame =
        enc->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const int size = shortFrame ? waiting : EncoderFrameSize(enc);
    AVFrame* frame = ost.audio_frame.get();
    PrepareFrame(frame, enc, size);
    ffapi::av_samples_set_silence(frame->extended_data, 0, size, enc->ch_layout.nb_channels, enc->sample_fmt);
    ffapi::av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), waiting);
    frame->pts = ost.sync_opts;
    ost.sync_opts += size;
    EncodeAndWrite(ost, frame);
    // The next encoder frame is of the usual size again.
    ffapi::av_frame_unref(frame);
}
