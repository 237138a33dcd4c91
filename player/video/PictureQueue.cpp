// The picture queue: filtered pictures copied into the YV12 overlays of its
// two entries, which the play thread makes on request.
#include <SDL/SDL.h>

#include <algorithm>

#include "engine/common/FFUtils.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/DueTime.h"
#include "player/display/PauseWake.h"
#include "player/display/PlayerSDL.h"
#include "player/video/OverlayPlanes.h"
#include "player/video/VideoDecoder.h"

namespace {

bool QueueAborted(PVideoState AState)
{
    return PacketQueueAborted(AState->videoq);
}

// Asks the play thread for the entry's overlay and waits for it; false when
// the queue was aborted meanwhile.
bool RequestOverlay(PVideoState AState, TVideoPicture& APicture)
{
    {
        std::lock_guard lock(AState->pictq_mutex);
        APicture.overlay_ready = 0;
    }
    SDL_Event event{};
    event.type = FFAllocEvent;
    event.user.data1 = AState;
    sdlapi::SDL_PushEvent(&event);
    WakePausedThreads(AState);
    std::unique_lock lock(AState->pictq_mutex);
    AState->pictq_cond.wait(lock,
                            [&] { return APicture.overlay_ready != 0 || QueueAborted(AState); });
    return !QueueAborted(AState);
}

// Waits for a free place in the queue; false when the queue was aborted.
bool WaitForQueueRoom(PVideoState AState)
{
    PVideoState is = AState;
    {
        std::unique_lock lock(is->pictq_mutex);
        // A full queue with no refresh pending: the display keeps up, so
        // decimate less.
        if (is->pictq_size >= VideoPictureQueueSize && is->refresh != 1)
            is->skip_frames = std::max(0.95f, is->skip_frames * 0.95f);
        is->pictq_cond.wait(
            lock, [is] { return is->pictq_size < VideoPictureQueueSize || QueueAborted(is); });
    }
    return !QueueAborted(is);
}

// Makes the place's overlay fit the picture. The overlay takes the filter
// output rounded down to even; the last column and row of an odd size are not
// shown. False when the queue was aborted meanwhile.
bool FitOverlay(PVideoState AState, TVideoPicture& APlace, const AVFrame& AFrame)
{
    const int width = AFrame.width & ~1;
    const int height = AFrame.height & ~1;
    if (APlace.overlay && APlace.width == width && APlace.height == height)
        return true;
    AState->out_width = AFrame.width;
    AState->out_height = AFrame.height;
    return RequestOverlay(AState, APlace);
}

// No overlay could be made (a picture of one pixel): the picture is dropped,
// and with it what a pause would let through.
void DropPicture(PVideoState AState, AVFrame* AFrame)
{
    ffapi::av_frame_unref(AFrame);
    std::lock_guard lock(AState->pictq_mutex);
    if (AState->show_while_paused > 0)
        --AState->show_while_paused;
}

// The place keeps the picture (for CurrentFrame) and shows a copy of it in
// its overlay, which the hook sees as well.
void CopyIntoOverlay(PVideoState AState, TVideoPicture& APlace, AVFrame* AFrame, double APts)
{
    TPlaybackOwner* player = AState->Owner;
    if (!APlace.pic_ref)
        APlace.pic_ref.reset(ffapi::av_frame_alloc());
    if (APlace.pic_ref) {
        ffapi::av_frame_unref(APlace.pic_ref.get());
        ffapi::av_frame_move_ref(APlace.pic_ref.get(), AFrame);
    }
    const AVFrame& picture = APlace.pic_ref ? *APlace.pic_ref : *AFrame;

    sdlapi::SDL_LockYUVOverlay(APlace.overlay.get());
    TAVPicture destination = OverlayPicture(*APlace.overlay);
    APlace.flipped = player->FVerticalFlip;
    TAVPicture source = YuvPictureView(picture, APlace.height, APlace.flipped);
    ffapi::av_image_copy(destination.data, destination.linesize,
                         const_cast<const uint8_t**>(source.data), source.linesize,
                         static_cast<AVPixelFormat>(APlace.pix_fmt), APlace.width, APlace.height);
    APlace.hooked = player->DoHook(source, destination, APlace.pix_fmt, AV_PIX_FMT_YUV420P,
                                   APlace.width, APlace.height, APts, AState->StartTime);
    sdlapi::SDL_UnlockYUVOverlay(APlace.overlay.get());
    ffapi::av_frame_unref(AFrame);
}

}  // namespace

int SubmitPicture(PVideoState AState, AVFrame* AFrame, std::optional<double> APts, int64_t APos)
{
    PVideoState is = AState;
    // A picture of time 0 has a time: only one without any takes the clock's.
    if (APts)
        is->video_clock = *APts;
    const double pts = is->video_clock;
    double duration = is->video_frame_duration;
    duration += AFrame->repeat_pict * (duration * 0.5);
    is->video_clock += duration;
    return EnqueuePicture(is, AFrame, pts, APos);
}

int EnqueuePicture(PVideoState AState, AVFrame* AFrame, double APts, int64_t APos)
{
    PVideoState is = AState;
    if (!WaitForQueueRoom(is))
        return -1;
    TVideoPicture& vp = is->pictq[is->pictq_windex];
    if (!FitOverlay(is, vp, *AFrame))
        return -1;
    if (!vp.overlay) {
        DropPicture(is, AFrame);
        return 0;
    }
    CopyIntoOverlay(is, vp, AFrame, APts);

    vp.pts = APts;
    vp.pos = APos;
    is->pictq_windex = (is->pictq_windex + 1) % VideoPictureQueueSize;
    std::lock_guard lock(is->pictq_mutex);
    vp.due_time = ComputeDueTime(is, vp.pts, ffapi::av_gettime() / 1000000.0);
    ++is->pictq_size;
    // The display looks at the queue on each refresh: no signal here.
    return 0;
}

void CreatePictureOverlay(PVideoState AState)
{
    PVideoState is = AState;
    // Overlays are made and freed under the lock under which CurrentFrame
    // copies them.
    std::lock_guard lock(is->pictq_mutex);
    TVideoPicture& vp = is->pictq[is->pictq_windex];
    vp.overlay.reset();
    if (vp.pic_ref)
        ffapi::av_frame_unref(vp.pic_ref.get());
    vp.width = is->out_width & ~1;
    vp.height = is->out_height & ~1;
    vp.pix_fmt = AV_PIX_FMT_YUV420P;
    // SDL needs a surface and a size; without either the entry stays empty.
    if (auto* screen = static_cast<SDL_Surface*>(is->Owner->Fscreen);
        screen && vp.width > 0 && vp.height > 0)
        vp.overlay.reset(
            sdlapi::SDL_CreateYUVOverlay(vp.width, vp.height, SDL_YV12_OVERLAY, screen));
    vp.overlay_ready = 1;
    is->pictq_cond.notify_all();
}

void FreePictureQueue(PVideoState AState)
{
    std::lock_guard lock(AState->pictq_mutex);
    AState->pictq_drawn = nullptr;
    const auto release = [](TVideoPicture& APicture) {
        APicture.overlay.reset();
        APicture.pic_ref.reset();
    };
    for (TVideoPicture& vp : AState->pictq)
        release(vp);
    release(AState->pictq_shown);
}
