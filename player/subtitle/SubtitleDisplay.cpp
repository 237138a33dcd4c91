/*
 * Runs the display side of the subtitle queue. RetireSubtitles frees entries whose time has
 * passed, advances the read index and wakes the decoding thread that waits for room.
 * DisplayOverlayWithSubtitle blends the entry at the read index into the overlay under the overlay
 * lock, shows it, then restores the overlay with Undo.
 */
#include "player/subtitle/SubtitleDisplay.h"

#include <SDL/SDL.h>

#include <mutex>

#include "engine/runtime/SDLApi.h"
#include "player/subtitle/SubtitleBlend.h"
#include "player/video/OverlayPlanes.h"

namespace {

// Milliseconds of the display times.
constexpr double MsPerSecond = 1000.0;

void RetireOldest(PVideoState AState)
{
    // Only the size changes under the mutex, since the subtitle thread's wait for room reads the
    // size.
    FreeSubPicture(&AState->subpq[AState->subpq_rindex]);
    AState->subpq_rindex = (AState->subpq_rindex + 1) % SubpictureQueueSize;
    std::lock_guard lock(AState->subpq_mutex);
    AState->subpq_size -= 1;
    AState->subpq_cond.notify_all();
}

}  // namespace

void RetireSubtitles(PVideoState AState)
{
    PVideoState is = AState;
    if (!is->subtitle_st.load())
        return;
    // After a stream change every entry is freed at once, whatever its time.
    if (is->subtitle_stream_changed) {
        std::lock_guard lock(is->subpq_mutex);
        while (is->subpq_size != 0) {
            FreeSubPicture(&is->subpq[is->subpq_rindex]);
            is->subpq_rindex = (is->subpq_rindex + 1) % SubpictureQueueSize;
            is->subpq_size -= 1;
        }
        is->subtitle_stream_changed = 0;
        is->subpq_cond.notify_all();
        return;
    }
    if (is->subpq_size <= 0)
        return;
    const TSubPicture& sp = is->subpq[is->subpq_rindex];
    const TSubPicture* next =
        is->subpq_size > 1 ? &is->subpq[(is->subpq_rindex + 1) % SubpictureQueueSize] : nullptr;
    const double now = is->video_current_pts;
    // For example, pts 10 s with end_display_time 3000 ms is retired once video_current_pts passes
    // 13.0.
    if (sp.pts + sp.sub.end_display_time / MsPerSecond < now ||
        (next && next->pts + next->sub.start_display_time / MsPerSecond < now))
        RetireOldest(is);
}

void DisplayOverlayWithSubtitle(PVideoState AState, const TVideoPicture& AVp, SDL_Rect& ARect)
{
    PVideoState is = AState;
    SDL_Overlay* overlay = AVp.overlay.get();
    const TSubPicture* sp =
        is->subtitle_st.load() && is->subpq_size > 0 ? &is->subpq[is->subpq_rindex] : nullptr;
    // A subtitle whose start has not yet come leaves the picture shown plain.
    if (!sp || AVp.pts < sp->pts + sp->sub.start_display_time / MsPerSecond) {
        sdlapi::SDL_DisplayYUVOverlay(overlay, &ARect);
        return;
    }
    const TAVPicture picture = OverlayPicture(*overlay);
    sdlapi::SDL_LockYUVOverlay(overlay);
    is->subtitle_burn.Apply(picture, overlay->w, overlay->h, sp->sub);
    sdlapi::SDL_UnlockYUVOverlay(overlay);
    sdlapi::SDL_DisplayYUVOverlay(overlay, &ARect);
    // Undo needs the overlay locked again, because it writes the saved planes back into its
    // pixels.
    sdlapi::SDL_LockYUVOverlay(overlay);
    is->subtitle_burn.Undo();
    sdlapi::SDL_UnlockYUVOverlay(overlay);
}
