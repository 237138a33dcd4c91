#include "player/audio/AudioOutput.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/common/DecodedSoundRate.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SDLApi.h"
#include "platform/Format.h"
#include "player/PlaybackOwner.h"
#include "player/display/Clocks.h"
#include "player/display/Display.h"
#include "player/display/PauseWake.h"

namespace {

// Measurements averaged before the first correction, and the difference
// (seconds, signed) from which a measurement restarts the averaging.
constexpr int32_t AudioDiffAvgNb = 20;
constexpr double AvNoSyncThreshold = 10.0;
// Bytes of silence played when no decoded block is at hand.
constexpr uint32_t SilenceBlockSize = 1024;
// Seconds: a decoded frame that starts later than the sound handed out so
// far by more than this, and less than a break, has a gap before it in the
// stamps, which is played as silence.
constexpr double AudioGapTolerance = 0.02;

const char* SampleFormatName(int AFormat)
{
    const char* name = ffapi::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AFormat));
    return name ? name : "none";
}

void LogDecodeFailure(PVideoState AState)
{
    GetFFLogger().Log(AState->Owner->Sender(), llInfo, "avcodec_decode_audio2() failed");
}

// Makes the converter for the frame's format, layout and rate, unless the
// current one reads exactly that. False (reported) when none can be made.
bool PrepareConverter(PVideoState AState, const AVFrame* AFrame)
{
    if (AState->Sound.reformat_ctx && AFrame->format == AState->Sound.audio_src_fmt &&
        AFrame->sample_rate == AState->Sound.audio_src_rate &&
        ffapi::av_channel_layout_compare(&AFrame->ch_layout,
                                         &AState->Sound.audio_src_layout.Layout) == 0)
        return true;
    AState->Sound.reformat_ctx.reset();
    TAVChannelLayoutOwner in, out;
    // A layout without channel order is taken as the usual one of its count.
    if (AFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ffapi::av_channel_layout_default(&in.Layout, AFrame->ch_layout.nb_channels);
    else
        ffapi::av_channel_layout_copy(&in.Layout, &AFrame->ch_layout);
    ffapi::av_channel_layout_default(&out.Layout, AState->Sound.audio_channels);
    SwrContext* raw = nullptr;
    const int err = ffapi::swr_alloc_set_opts2(
        &raw, &out.Layout, AV_SAMPLE_FMT_S16, AState->Sound.audio_sample_rate, &in.Layout,
        static_cast<AVSampleFormat>(AFrame->format), AFrame->sample_rate, 0, nullptr);
    TSwrContextPtr converter(raw);
    if (err < 0 || !converter || ffapi::swr_init(converter.get()) < 0) {
        AState->Owner->ReportError(Format("Cannot convert %s sample format to %s sample format",
                                          SampleFormatName(AFrame->format),
                                          SampleFormatName(AV_SAMPLE_FMT_S16)),
                                   false);
        return false;
    }
    AState->Sound.reformat_ctx = std::move(converter);
    AState->Sound.audio_src_fmt = AFrame->format;
    AState->Sound.audio_src_rate = AFrame->sample_rate;
    ffapi::av_channel_layout_uninit(&AState->Sound.audio_src_layout.Layout);
    ffapi::av_channel_layout_copy(&AState->Sound.audio_src_layout.Layout, &AFrame->ch_layout);
    return true;
}

// Puts the frame into audio_buf as signed 16-bit at the device's layout and
// rate. Bytes, or -1 when the frame is dropped.
int FrameToBlock(PVideoState AState, const AVFrame* AFrame)
{
    const int frameBytes = 2 * AState->Sound.audio_channels;
    const int capacity = AudioBufSize / frameBytes;
    if (AFrame->format == AV_SAMPLE_FMT_S16 &&
        AFrame->ch_layout.nb_channels == AState->Sound.audio_channels &&
        AFrame->sample_rate == AState->Sound.audio_sample_rate) {
        const int bytes = std::min(AFrame->nb_samples, capacity) * frameBytes;
        std::memcpy(AState->Sound.audio_buf1, AFrame->data[0], bytes);
        AState->Sound.audio_buf = AState->Sound.audio_buf1;
        return bytes;
    }
    if (!PrepareConverter(AState, AFrame))
        return -1;
    uint8_t* out[1] = {AState->Sound.audio_buf2};
    const int samples =
        ffapi::swr_convert(AState->Sound.reformat_ctx.get(), out, capacity,
                           const_cast<const uint8_t**>(AFrame->extended_data), AFrame->nb_samples);
    if (samples < 0) {
        AState->Owner->ReportError("av_audio_convert() failed", false);
        return -1;
    }
    AState->Sound.audio_buf = AState->Sound.audio_buf2;
    return samples * frameBytes;
}

// Of what SDL plays: 16-bit samples of the device's channels.
double BytesPerSecond(PVideoState AState)
{
    return 2.0 * AState->Sound.audio_channels * AState->Sound.audio_sample_rate;
}

// Without pictures to start it, the external clock starts with the sound:
// at the time of the block about to be played (ASize bytes, decoded last).
void StartExternalClockWithSound(PVideoState AState, int ASize)
{
    if (AState->video_st.load() || ExternalClockStarted(AState))
        return;
    StartExternalClock(AState, AState->Sound.audio_clock - ASize / BytesPerSecond(AState));
}

// The decoder and the sound of the old position go with a seek's flush.
void FlushAudio(PVideoState AState, AVCodecContext* AContext)
{
    ffapi::avcodec_flush_buffers(AContext);
    ffapi::av_frame_unref(AState->Sound.audio_frame.get());
    AState->Sound.audio_frame_held = false;
    AState->Sound.audio_handed_end = std::nan("");
    AState->Sound.audio_last_stamp = std::nan("");
    AState->Sound.audio_ended = 0;
    AState->Sound.audio_flushed = true;
    // Without pictures the sound starts the external clock: anew with the
    // first block of the new position.
    if (!AState->video_st.load())
        AState->external_clock_time = 0;
}

// Stamps that rise slower than the sound their packets hold (MP3 in AVI
// stamped 0.26 ms apart, 1,152 samples each): a stamp that lies before the
// end of the sound handed out, and not before the stamp of the packet
// before it (that would be a break), is passed over. The sound plays for as
// long as its samples last, and the clock follows what was handed out.
bool StampBehindSound(PVideoState AState, double AStamp)
{
    const double handed = AState->Sound.audio_handed_end;
    const double last = AState->Sound.audio_last_stamp;
    return !std::isnan(handed) && !std::isnan(last) && AStamp >= last && AStamp < handed;
}

// Once sound is handed out, a chained Ogg's stamps are not its time.
bool StampsPassedOver(PVideoState AState)
{
    return AState->Sound.audio_chained && !std::isnan(AState->Sound.audio_handed_end);
}

// The clock takes the time of the packet about to be decoded, unless the
// sound handed out has run past it. The first packet after a flush ends a
// seek's hold on the clock; without a time of its own it starts at the
// seek's place.
void TakePacketTime(PVideoState AState, const AVPacket* APacket)
{
    if (APacket->pts != AV_NOPTS_VALUE) {
        const AVRational tb = AState->audio_st.load()->time_base;
        const double stamp = static_cast<double>(APacket->pts) * tb.num / tb.den;
        if (!StampBehindSound(AState, stamp) && !StampsPassedOver(AState))
            AState->Sound.audio_clock = stamp;
        AState->Sound.audio_last_stamp = stamp;
    }
    if (!AState->Sound.audio_flushed)
        return;
    AState->Sound.audio_flushed = false;
    const int64_t seekClock = AState->Sound.audio_seek_clock.exchange(AV_NOPTS_VALUE);
    if (APacket->pts == AV_NOPTS_VALUE && seekClock != AV_NOPTS_VALUE)
        AState->Sound.audio_clock = seekClock / 1000000.0;
}

// While paused nothing is decoded; a seek's flush is taken all the same, and
// the clock moves to the first packet after it, which waits for the resume:
// the position tells the new place at once. A refresh pass reports it.
void TakeSeekWhilePaused(PVideoState AState, AVCodecContext* AContext)
{
    PVideoState is = AState;
    AVPacket* pkt = is->Sound.audio_pkt.get();
    const uint8_t* flush = is->Owner->Fflush_pkt.data;
    while (PacketQueueHeadIs(is->audioq, flush)) {
        // A packet held from an earlier seek goes with the new one.
        if (is->Sound.audio_pkt_pending) {
            ffapi::av_packet_unref(pkt);
            is->Sound.audio_pkt_pending = false;
        }
        if (PacketQueueGet(is->audioq, pkt, 0) <= 0)
            return;
        // A copy of the flush packet owns nothing: this only blanks it.
        ffapi::av_packet_unref(pkt);
        FlushAudio(is, AContext);
        is->Sound.audio_buf_size = 0;
        is->Sound.audio_buf_index = 0;
        is->Sound.audio_clock_after_seek = true;
    }
    // The packet after the flush may not be queued yet: a later call takes it.
    if (!is->Sound.audio_clock_after_seek || is->Sound.audio_pkt_pending ||
        PacketQueueGet(is->audioq, pkt, 0) <= 0)
        return;
    if (pkt->data == flush) {
        // Another seek came between the look and the take.
        ffapi::av_packet_unref(pkt);
        FlushAudio(is, AContext);
        return;
    }
    is->Sound.audio_pkt_pending = true;
    is->Sound.audio_clock_after_seek = false;
    TakePacketTime(is, pkt);
    PushRefreshEvent(is);
    WakePausedThreads(is);
}

// Hands the pending packet to the decoder; true when the decoder refused it
// for now (it has frames to give first).
bool SendPendingPacket(PVideoState AState, AVCodecContext* AContext, AVPacket* APacket)
{
    if (!AState->Sound.audio_pkt_pending)
        return false;
    const int err = ffapi::avcodec_send_packet(AContext, APacket);
    if (err == AVERROR(EAGAIN))
        return true;
    // A failed packet is dropped; the next one decodes as usual.
    if (err < 0 && err != AVERROR_EOF)
        LogDecodeFailure(AState);
    ffapi::av_packet_unref(APacket);
    AState->Sound.audio_pkt_pending = false;
    return false;
}

// A decoded frame as a block of the sound device; the clock moves past it.
// The block's size, 0 when the frame gave none.
int TakeDecodedFrame(PVideoState AState, AVFrame* AFrame)
{
    AState->Sound.audio_frame_held = false;
    const int bytes = FrameToBlock(AState, AFrame);
    ffapi::av_frame_unref(AFrame);
    if (bytes > 0) {
        AState->Sound.audio_clock = AState->Sound.audio_clock + bytes / BytesPerSecond(AState);
        AState->Sound.audio_handed_end = AState->Sound.audio_clock;
    }
    return bytes;
}

// A frame whose stamp lies after the end of the sound handed out (E-AC-3 in
// MP4 whose frames hold a sixth of what their packets span): the gap is
// handed out as silence first, at most a buffer at a time, and the frame
// is held for the next block; the clock, which took the frame's packet
// time, then reads the end of the silence. The silence's size, 0 without a
// gap.
int SilenceBeforeFrame(PVideoState AState, AVFrame* AFrame)
{
    const int64_t stamp = AFrame->best_effort_timestamp;
    const double handed = AState->Sound.audio_handed_end;
    if (stamp == AV_NOPTS_VALUE || std::isnan(handed) || StampsPassedOver(AState))
        return 0;
    const AVRational tb = AState->audio_st.load()->time_base;
    const double start = static_cast<double>(stamp) * tb.num / tb.den;
    const double gap = start - handed;
    if (gap <= AudioGapTolerance || gap >= AvNoSyncThreshold)
        return 0;
    const int frameBytes = 2 * AState->Sound.audio_channels;
    const auto wanted = static_cast<int64_t>(gap * AState->Sound.audio_sample_rate) * frameBytes;
    const int bytes =
        static_cast<int>(std::min<int64_t>(wanted, AudioBufSize / frameBytes * frameBytes));
    std::memset(AState->Sound.audio_buf1, 0, bytes);
    AState->Sound.audio_buf = AState->Sound.audio_buf1;
    AState->Sound.audio_handed_end = handed + bytes / BytesPerSecond(AState);
    AState->Sound.audio_clock =
        std::max<double>(AState->Sound.audio_clock, AState->Sound.audio_handed_end);
    AState->Sound.audio_frame_held = true;
    return bytes;
}

// The decoder gave no frame (AResult): drained at the end, failed, or stuck.
void TakeDecoderSilence(PVideoState AState, AVCodecContext* AContext, AVPacket* APacket,
                        int AResult, bool ARefused)
{
    if (AResult == AVERROR_EOF) {
        // Drained at the end of the input: everything has been handed over.
        // Make it take packets again.
        AState->Sound.audio_ended = 1;
        ffapi::avcodec_flush_buffers(AContext);
    } else if (AResult != AVERROR(EAGAIN) || ARefused) {
        // A decoding error, or a decoder that neither takes nor gives: the
        // rest of the packet is dropped.
        LogDecodeFailure(AState);
        if (AState->Sound.audio_pkt_pending) {
            ffapi::av_packet_unref(APacket);
            AState->Sound.audio_pkt_pending = false;
        }
    }
}

// The next packet of the sound queue made pending (a flush packet flushes
// the decoder instead); false when none is to be had now.
bool FetchAudioPacket(PVideoState AState, AVCodecContext* AContext, AVPacket* APacket)
{
    if (AState->paused)
        return false;
    if (PacketQueueGet(AState->audioq, APacket, 0) <= 0)
        return false;
    if (APacket->data == AState->Owner->Fflush_pkt.data) {
        // A copy of the flush packet owns nothing: this only blanks it.
        ffapi::av_packet_unref(APacket);
        FlushAudio(AState, AContext);
        return true;
    }
    TakePacketTime(AState, APacket);
    AState->Sound.audio_pkt_pending = true;
    return true;
}

}  // namespace

int DecodeAudioFrame(PVideoState AState)
{
    PVideoState is = AState;
    AVCodecContext* ctx = is->Sound.audio_ctx;
    if (!ctx)
        return -1;
    AVPacket* pkt = is->Sound.audio_pkt.get();
    AVFrame* frame = is->Sound.audio_frame.get();
    // While paused, and until the first picture of an open or a seek is
    // ready, the callback plays silence and the clock stands.
    if (is->paused || is->Sound.WaitsForPicture()) {
        TakeSeekWhilePaused(is, ctx);
        return -1;
    }
    is->Sound.audio_clock_after_seek = false;
    for (;;) {
        if (is->Sound.audio_frame_held)
            if (const int bytes = TakeDecodedFrame(is, frame); bytes > 0)
                return bytes;
        const bool refused = SendPendingPacket(is, ctx, pkt);
        const int got = ffapi::avcodec_receive_frame(ctx, frame);
        if (got >= 0) {
            MendSampleRate(*frame, *ctx);
            if (const int silence = SilenceBeforeFrame(is, frame); silence > 0)
                return silence;
            if (const int bytes = TakeDecodedFrame(is, frame); bytes > 0)
                return bytes;
            continue;
        }
        TakeDecoderSilence(is, ctx, pkt, got, refused);
        if (!is->Sound.audio_pkt_pending && !FetchAudioPacket(is, ctx, pkt))
            return -1;
    }
}

int CorrectAudioLength(PVideoState AState, uint8_t* ASamples, int ASize, double ADiff)
{
    PVideoState is = AState;
    const int n = 2 * is->Sound.audio_channels;
    if (ADiff >= AvNoSyncThreshold) {
        is->Sound.audio_diff_avg_count = 0;
        is->Sound.audio_diff_cum = 0;
        return ASize;
    }
    is->Sound.audio_diff_cum = ADiff + is->Sound.audio_diff_avg_coef * is->Sound.audio_diff_cum;
    if (is->Sound.audio_diff_avg_count < AudioDiffAvgNb) {
        ++is->Sound.audio_diff_avg_count;
        return ASize;
    }
    const double avg = is->Sound.audio_diff_cum * (1.0 - is->Sound.audio_diff_avg_coef);
    if (std::fabs(avg) < is->Sound.audio_diff_threshold)
        return ASize;

    // Halves round to even (the default rounding mode).
    int64_t wanted =
        ASize + static_cast<int64_t>(std::nearbyint(ADiff * is->Sound.audio_sample_rate)) * n;
    const int frames = ASize / n;
    const int64_t lowest = static_cast<int64_t>(frames * 90 / 100) * n;
    const int64_t highest = static_cast<int64_t>(frames * 110 / 100) * n;
    if (wanted < lowest)
        wanted = lowest;
    else if (wanted > highest)
        wanted = highest;
    // A lengthened block must still fit its buffer.
    wanted = std::min<int64_t>(wanted, AudioBufSize / n * n);
    if (wanted > ASize) {
        const uint8_t* last = ASamples + ASize - n;
        for (uint8_t* p = ASamples + ASize; p < ASamples + wanted; p += n)
            std::memcpy(p, last, n);
    }
    return static_cast<int>(wanted);
}

int SyncAudioSamples(PVideoState AState, uint8_t* ASamples, int ASize)
{
    const bool follow = (AState->av_sync_type == AV_SYNC_VIDEO_MASTER && AState->video_st.load()) ||
                        AState->av_sync_type == AV_SYNC_EXTERNAL_CLOCK;
    if (!follow)
        return ASize;
    return CorrectAudioLength(AState, ASamples, ASize,
                              GetAudioClock(AState) - GetMasterClock(AState));
}

void StoreDisplaySamples(PVideoState AState, const uint8_t* ASamples, int ASize)
{
    const auto* src = reinterpret_cast<const int16_t*>(ASamples);
    int count = ASize / 2;
    while (count > 0) {
        int index = AState->Sound.sample_array_index;
        const int piece = std::min(SampleArraySize - index, count);
        std::memcpy(&AState->Sound.sample_array[index], src, piece * sizeof(int16_t));
        src += piece;
        index += piece;
        if (index >= SampleArraySize)
            index = 0;
        AState->Sound.sample_array_index = index;
        count -= piece;
    }
}

void AudioCallback(void* AOpaque, uint8_t* AStream, int ALength)
{
    PVideoState is = static_cast<PVideoState>(AOpaque);
    TPlaybackOwner* player = is->Owner;
    player->Faudio_callback_time = ffapi::av_gettime();
    while (ALength > 0) {
        if (is->Sound.audio_buf_index >= static_cast<int32_t>(is->Sound.audio_buf_size)) {
            int size = DecodeAudioFrame(is);
            if (PacketQueueAborted(is->audioq))
                return;
            if (size < 0) {
                // Nothing to play while playing: the sound has run out.
                if (is->paused == 0 && !is->Sound.WaitsForPicture())
                    is->Sound.audio_starved = 1;
                is->Sound.audio_buf = is->Sound.audio_buf1;
                std::memset(is->Sound.audio_buf1, 0, SilenceBlockSize);
                is->Sound.audio_buf_size = SilenceBlockSize;
            } else {
                is->Sound.audio_starved = 0;
                if (is->show_audio != 0)
                    StoreDisplaySamples(is, is->Sound.audio_buf, size);
                StartExternalClockWithSound(is, size);
                size = SyncAudioSamples(is, is->Sound.audio_buf, size);
                is->Sound.audio_buf_size = static_cast<uint32_t>(size);
            }
            is->Sound.audio_buf_index = 0;
        }
        const int piece = std::min(
            static_cast<int>(is->Sound.audio_buf_size) - is->Sound.audio_buf_index, ALength);
        // SDL hands the callback a silent buffer: mixing into it at 128 is a copy.
        if (player->FMute)
            std::memset(AStream, 0, piece);
        else
            sdlapi::SDL_MixAudio(AStream, is->Sound.audio_buf + is->Sound.audio_buf_index, piece,
                                 player->FAudioVolume);
        ALength -= piece;
        AStream += piece;
        is->Sound.audio_buf_index = is->Sound.audio_buf_index + piece;
    }
}
