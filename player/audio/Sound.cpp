#include "player/audio/Sound.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"
#include "player/VideoState.h"
#include "player/audio/AudioOutput.h"
#include "player/display/Clocks.h"

namespace {

// SDL's device buffer, in sample frames.
constexpr uint16_t SdlAudioBufferSize = 1024;

// The longest the sound waits for a picture while the video decoder takes
// no packet (a picture that never comes: pictures that do not decode, or a
// key frame far into the stream, behind queues the waiting sound has filled).
constexpr int64_t PictureWaitLimitUs = 1000000;

}  // namespace

void TSound::AwaitPicture()
{
    if (MovingPictures(&FState))
        FWaitsSince = std::max<int64_t>(1, ffapi::av_gettime());
}

void TSound::PictureUnderWay()
{
    // Only a wait still on is moved: one the picture ended stays ended.
    if (int64_t since = FWaitsSince; since != 0)
        FWaitsSince.compare_exchange_strong(since, std::max<int64_t>(1, ffapi::av_gettime()));
}

bool TSound::WaitsForPicture() const
{
    const int64_t since = FWaitsSince;
    return since != 0 && ffapi::av_gettime() - since < PictureWaitLimitUs;
}

bool TSound::HasStream() const
{
    return FState.audio_st.load() != nullptr;
}

bool TSound::OpenDevice(const AVCodecContext* AContext)
{
    const int channels = AContext->ch_layout.nb_channels;
    SDL_AudioSpec wanted{};
    wanted.freq = AContext->sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels == 1 || channels == 2 ? channels : 2);
    wanted.silence = 0;
    wanted.samples = SdlAudioBufferSize;
    wanted.callback = AudioCallback;
    wanted.userdata = &FState;
    SDL_AudioSpec obtained{};
    if (sdlapi::SDL_OpenAudio(&wanted, &obtained) < 0) {
        FState.Owner->ReportError(std::string("SDL_OpenAudio() failed: ") + sdlapi::SDL_GetError(),
                                  false);
        return false;
    }
    audio_hw_buf_size = static_cast<int32_t>(obtained.size);
    audio_channels = wanted.channels;
    audio_sample_rate = wanted.freq;
    return true;
}

void TSound::Start(AVCodecContext* AContext)
{
    audio_buf_size = 0;
    audio_buf_index = 0;
    audio_diff_avg_coef = std::exp(std::log10(0.01) / 20);
    audio_diff_avg_count = 0;
    audio_diff_threshold = 2048.0 / audio_sample_rate;
    audio_src_fmt = AV_SAMPLE_FMT_S16;
    if (!audio_pkt)
        audio_pkt.reset(ffapi::av_packet_alloc());
    if (!audio_frame)
        audio_frame.reset(ffapi::av_frame_alloc());
    ffapi::av_packet_unref(audio_pkt.get());
    audio_pkt_pending = false;
    ffapi::av_frame_unref(audio_frame.get());
    audio_frame_held = false;
    audio_clock_after_seek = false;
    audio_flushed = false;
    PacketQueueInit(FState.audioq);
    PacketQueuePut(FState.audioq, &FState.Owner->Fflush_pkt, &FState.Owner->Fflush_pkt);
    audio_ctx = AContext;
    // Last: the callbacks start here.
    sdlapi::SDL_PauseAudio(0);
}

void TSound::Stop()
{
    PacketQueueAbort(FState.audioq);
    // Returns once no callback runs or will run.
    sdlapi::SDL_CloseAudio();
    PacketQueueEnd(FState.audioq);
    audio_ctx = nullptr;
    reformat_ctx.reset();
    // A packet half decoded belongs to the closed stream.
    if (audio_pkt)
        ffapi::av_packet_unref(audio_pkt.get());
    audio_pkt_pending = false;
}

double TSound::Clock() const
{
    if (const int64_t seekClock = audio_seek_clock; seekClock != AV_NOPTS_VALUE)
        return seekClock / 1000000.0;
    double pts = audio_clock;
    // Bytes per second of what SDL plays: 16-bit samples, output channels.
    const int bytesPerSec = HasStream() ? audio_sample_rate * 2 * audio_channels : 0;
    if (bytesPerSec != 0) {
        const double waiting = static_cast<double>(audio_buf_size) - audio_buf_index;
        pts -= waiting / bytesPerSec;
    }
    return pts;
}

bool TSound::Leads() const
{
    return HasStream() && (audio_starved == 0 || !FState.video_st.load());
}

bool TSound::IsPosition() const
{
    return HasStream() && PicturesOver(&FState);
}
