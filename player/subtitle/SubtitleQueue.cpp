#include "player/subtitle/SubtitleQueue.h"

#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "player/PlaybackOwner.h"
#include "player/VideoState.h"
#include "player/subtitle/SubtitleBlend.h"

namespace {

// Poll interval while paused.
constexpr auto PausedPoll = std::chrono::milliseconds(10);

}  // namespace

TSubPicture::~TSubPicture()
{
    if (sub.rects && ffapi::avsubtitle_free)
        ffapi::avsubtitle_free(&sub);
}

void FreeSubPicture(PSubPicture AEntry)
{
    // Frees every rectangle's planes, the rectangles and their array, and
    // sets the whole subtitle to zero.
    ffapi::avsubtitle_free(&AEntry->sub);
}

int SubtitleThread(TVideoState* AState)
{
    TVideoState* is = AState;
    AVCodecContext* ctx = is->subtitle_ctx;
    const AVRational tb = is->subtitle_st.load()->time_base;
    const uint8_t* flushData = is->Owner->Fflush_pkt.data;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet)
        return 0;
    AVPacket* pkt = packet.get();
    for (;;) {
        // A seek while paused lets subtitles be decoded.
        while (is->paused && !PacketQueueAborted(is->subtitleq) && !is->Seek.WhilePaused())
            std::this_thread::sleep_for(PausedPoll);
        if (PacketQueueGet(is->subtitleq, pkt, 1) < 0)
            return 0;
        if (pkt->data == flushData) {
            ffapi::avcodec_flush_buffers(ctx);
            // A copy of the flush packet owns nothing: this only blanks it.
            ffapi::av_packet_unref(pkt);
            continue;
        }
        {
            std::unique_lock lock(is->subpq_mutex);
            is->subpq_cond.wait(lock, [is] {
                return is->subpq_size < SubpictureQueueSize || PacketQueueAborted(is->subtitleq);
            });
        }
        if (PacketQueueAborted(is->subtitleq))
            return 0;  // packet freed with its owner

        // Outside the queued range while the queue is not full: no lock.
        TSubPicture* sp = &is->subpq[is->subpq_windex];
        const double pts =
            pkt->pts != AV_NOPTS_VALUE ? static_cast<double>(pkt->pts) * tb.num / tb.den : 0.0;
        int gotSubtitle = 0;
        ffapi::avcodec_decode_subtitle2(ctx, &sp->sub, &gotSubtitle, pkt);
        if (gotSubtitle && sp->sub.format == 0) {
            sp->pts = pts;
            for (unsigned i = 0; i < sp->sub.num_rects; ++i)
                ConvertPaletteToYUV(*sp->sub.rects[i]);
            is->subpq_windex = (is->subpq_windex + 1) % SubpictureQueueSize;
            std::lock_guard lock(is->subpq_mutex);
            is->subpq_size += 1;
        } else if (gotSubtitle) {
            // Text subtitles are not shown.
            FreeSubPicture(sp);
        }
        ffapi::av_packet_unref(pkt);
    }
}

bool StartSubtitleThread(TVideoState* AState)
{
    // Read here, on the demux thread, which alone changes stream_ctx.
    AState->subtitle_ctx = AState->stream_ctx[AState->subtitle_stream].get();
    try {
        AState->subtitle_tid =
            std::make_unique<TThread>([AState](TThread&) { SubtitleThread(AState); });
        AState->subtitle_tid->Resume();
        return true;
    } catch (const std::system_error&) {
        AState->subtitle_tid.reset();
        return false;
    }
}

void StopSubtitleThread(TVideoState* AState)
{
    {
        std::lock_guard lock(AState->subpq_mutex);
        AState->subpq_cond.notify_all();
    }
    if (AState->subtitle_tid) {
        AState->subtitle_tid->WaitFor();
        AState->subtitle_tid.reset();
    }
    AState->subtitle_ctx = nullptr;
}
