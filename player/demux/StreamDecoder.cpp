#include "player/demux/StreamDecoder.h"

#include <mutex>
#include <string>
#include <system_error>

#include "engine/common/PictureLimit.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegApi.h"
#include "player/PlaybackOwner.h"
#include "player/demux/Seek.h"
#include "player/display/PauseWake.h"
#include "player/video/VideoDecoder.h"

namespace {

// The decoder's error recognition level (0 none, 1 careful, 2 compliant,
// 3 aggressive, 4 very aggressive) as the flags that stand for it now; 1 is
// the libraries' own default.
int ErrorRecognitionFlags(int32_t ALevel)
{
    int flags = 0;
    if (ALevel >= 1)
        flags |= AV_EF_CRCCHECK;
    if (ALevel >= 2)
        flags |= AV_EF_CAREFUL | AV_EF_COMPLIANT;
    if (ALevel >= 3)
        flags |= AV_EF_AGGRESSIVE;
    return flags;
}

void ApplyDecoderSettings(AVCodecContext* AContext, const TPlaybackOwner* APlayer)
{
    AContext->debug = APlayer->Fdebug;
    AContext->workaround_bugs = APlayer->Fworkaround_bugs;
    AContext->lowres = APlayer->Flowres;
    AContext->idct_algo = APlayer->Fidct_algo;
    if (APlayer->Ffast)
        AContext->flags2 |= AV_CODEC_FLAG2_FAST;
    AContext->skip_frame = static_cast<AVDiscard>(APlayer->Fskip_frame);
    AContext->skip_idct = static_cast<AVDiscard>(APlayer->Fskip_idct);
    AContext->skip_loop_filter = static_cast<AVDiscard>(APlayer->Fskip_loop_filter);
    AContext->err_recognition = ErrorRecognitionFlags(APlayer->Ferror_recognition);
    AContext->error_concealment = APlayer->Ferror_concealment;
    AContext->thread_count = 1;
    // Started from a key frame that is not an IDR picture (after a seek), an
    // H.264 decoder keeps back the pictures it has not marked as rebuilt,
    // the last ones of the input too, which then never come out. It hands
    // them out flagged as corrupt; the video decode thread passes over those
    // before the first whole picture.
    if (AContext->codec_id == AV_CODEC_ID_H264)
        AContext->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT;
    LimitPictureSize(AContext);
}

// The decoder context of the stream, opened; null when it cannot be.
TLockedCodecContextPtr OpenDecoder(const AVStream* AStream, const TPlaybackOwner* APlayer)
{
    const AVCodec* codec = ffapi::avcodec_find_decoder(AStream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    TLockedCodecContextPtr ctx(ffapi::avcodec_alloc_context3(codec));
    if (!ctx || ffapi::avcodec_parameters_to_context(ctx.get(), AStream->codecpar) < 0)
        return nullptr;
    ctx->pkt_timebase = AStream->time_base;
    ApplyDecoderSettings(ctx.get(), APlayer);
    std::lock_guard lock(GlobalCodecLock());
    if (ffapi::avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

void StartAudio(PVideoState AState, int AIndex, AVStream* AStream, AVCodecContext* AContext)
{
    AState->audio_stream = AIndex;
    AState->audio_st = AStream;
    AState->AudioDuration =
        AStream->duration != AV_NOPTS_VALUE
            ? ffapi::av_rescale_q(AStream->duration, AStream->time_base, AVRational{1, 1000000})
            : -1;
    AState->Sound.Start(AContext);
}

void StartVideo(PVideoState AState, int AIndex, AVStream* AStream, AVCodecContext* AContext)
{
    AState->video_stream = AIndex;
    AState->video_st = AStream;
    const AVRational rate = ffapi::av_guess_frame_rate(AState->ic, AStream, nullptr);
    AState->video_frame_duration = rate.num > 0 && rate.den > 0 ? 1.0 / av_q2d(rate) : 0.0;
    AState->video_output_pending = false;
    AState->video_drained = false;
    AState->video_ended = 0;
    AState->video_decoder_done = 0;
    PacketQueueInit(AState->videoq);
    // The thread starts from the state a flush leaves. At the open the sound
    // starts with its first picture; a stream switched in later leaves the
    // sound playing.
    PacketQueuePut(AState->videoq, &AState->Owner->Fflush_pkt, &AState->Owner->Fflush_pkt);
    if (AState->Opened == 0)
        AState->Sound.AwaitPicture();
    AState->video_ctx = AContext;
    try {
        AState->video_tid =
            std::make_unique<TThread>([AState](TThread&) { VideoDecodeThread(AState); });
        AState->video_tid->Resume();
    } catch (const std::system_error&) {
        // Without the thread the playback shows no pictures.
        AState->video_tid.reset();
        AState->video_ended = 1;
        AState->Seek.SignalPicture(true);
        AState->Owner->ReportError("SDL_CreateThread() failed.", false);
    }
}

void StopVideo(PVideoState AState)
{
    PacketQueueAbort(AState->videoq);
    {
        std::lock_guard lock(AState->pictq_mutex);
        AState->pictq_cond.notify_all();
    }
    WakePausedThreads(AState);
    if (AState->video_tid)
        JoinPlayerThread(*AState->video_tid);
    AState->video_tid.reset();
    PacketQueueEnd(AState->videoq);
    AState->video_ctx = nullptr;
}

}  // namespace

int OpenStreamDecoder(PVideoState AState, int AStreamIndex)
{
    PVideoState is = AState;
    AVFormatContext* ic = is->ic;
    if (!ic || AStreamIndex < 0 || static_cast<unsigned>(AStreamIndex) >= ic->nb_streams)
        return -1;
    AVStream* st = ic->streams[AStreamIndex];
    TLockedCodecContextPtr ctx = OpenDecoder(st, is->Owner);
    // Reported outside the codec lock: a report may wait for the main
    // thread, which may be waiting for that lock.
    if (!ctx) {
        is->Owner->ReportError("avcodec_open() failed.", false);
        return -1;
    }
    const AVMediaType type = st->codecpar->codec_type;
    // Without a device the decoder goes again at once (ctx frees it).
    if (type == AVMEDIA_TYPE_AUDIO && !is->Sound.OpenDevice(ctx.get()))
        return -1;

    st->discard = AVDISCARD_DEFAULT;
    // Streams may appear while the input is read.
    if (is->stream_ctx.size() < ic->nb_streams)
        is->stream_ctx.resize(ic->nb_streams);
    AVCodecContext* decoder = ctx.get();
    is->stream_ctx[AStreamIndex] = std::move(ctx);
    switch (type) {
    case AVMEDIA_TYPE_AUDIO:
        StartAudio(is, AStreamIndex, st, decoder);
        break;
    case AVMEDIA_TYPE_VIDEO:
        StartVideo(is, AStreamIndex, st, decoder);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        is->subtitle_stream = AStreamIndex;
        is->subtitle_st = st;
        PacketQueueInit(is->subtitleq);
        PacketQueuePut(is->subtitleq, &is->Owner->Fflush_pkt, &is->Owner->Fflush_pkt);
        if (!StartSubtitleThread(is)) {
            is->Owner->ReportError("SDL_CreateThread() failed.", false);
            CloseStreamDecoder(is, AStreamIndex);
            return -1;
        }
        break;
    default:
        // Its decoder stays open; nothing consumes its packets.
        break;
    }
    return 0;
}

void CloseStreamDecoder(PVideoState AState, int AStreamIndex)
{
    PVideoState is = AState;
    AVFormatContext* ic = is->ic;
    if (!ic || AStreamIndex < 0 || static_cast<unsigned>(AStreamIndex) >= ic->nb_streams)
        return;
    AVStream* st = ic->streams[AStreamIndex];
    const AVMediaType type = st->codecpar->codec_type;
    switch (type) {
    case AVMEDIA_TYPE_AUDIO:
        if (AStreamIndex == is->audio_stream)
            is->Sound.Stop();
        break;
    case AVMEDIA_TYPE_VIDEO:
        if (AStreamIndex == is->video_stream)
            StopVideo(is);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        if (AStreamIndex == is->subtitle_stream) {
            PacketQueueAbort(is->subtitleq);
            is->subtitle_stream_changed = 1;
            StopSubtitleThread(is);
            PacketQueueEnd(is->subtitleq);
        }
        break;
    default:
        break;
    }
    st->discard = AVDISCARD_ALL;
    if (static_cast<size_t>(AStreamIndex) < is->stream_ctx.size())
        is->stream_ctx[AStreamIndex].reset();
    switch (type) {
    case AVMEDIA_TYPE_AUDIO:
        if (AStreamIndex == is->audio_stream) {
            is->audio_st = nullptr;
            is->audio_stream = -1;
            is->AudioDuration = -1;
        }
        break;
    case AVMEDIA_TYPE_VIDEO:
        if (AStreamIndex == is->video_stream) {
            is->video_st = nullptr;
            is->video_stream = -1;
        }
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        if (AStreamIndex == is->subtitle_stream) {
            is->subtitle_st = nullptr;
            is->subtitle_stream = -1;
        }
        break;
    default:
        break;
    }
}
