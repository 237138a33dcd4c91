// A copy of the picture on the screen, as a BGR bitmap.
#include <SDL/SDL.h>

#include <mutex>

#include "engine/hooks/DisplayTurn.h"
#include "engine/runtime/SDLApi.h"
#include "platform/Numbers.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/video/OverlayPlanes.h"

TBitmap* TCustomPlayer::CurrentFrame()
{
    int64_t pts;
    return CurrentFrame(pts);
}

TBitmap* TCustomPlayer::CurrentFrame(int64_t& APTS)
{
    std::unique_ptr<TRGBConvertContext>& owned = FCore->FRGBContext;
    if (!owned) {
        owned = std::make_unique<TRGBConvertContext>();
        ResetRGBConvertContext(*owned);
    }
    TRGBConvertContext& context = *owned;
    if (!context.Bitmap)
        context.Bitmap = std::make_unique<TBitmap>();
    TBitmap& bitmap = *context.Bitmap;
    TVideoState* is = FCore->FVideoState;
    const AVStream* stream = is ? is->video_st.load() : nullptr;
    const AVCodecContext* decoder = stream ? is->video_ctx.load() : nullptr;
    if (!decoder) {
        bitmap.SetSize(0, 0);
        APTS = -1;
        return &bitmap;
    }
    // Black, in the upright picture's shape.
    int width = decoder->width, height = decoder->height;
    TurnSides(StreamDisplayTurn(stream).QuarterTurns, width, height);
    bitmap.SetSize(width, height);
    // The play thread makes and frees overlays under the same lock.
    std::lock_guard lock(is->pictq_mutex);
    // Before the first drawing, and after a seek before its first picture
    // is drawn, the picture the display draws next. The entry at the read
    // index of an empty queue may be half written.
    const TVideoPicture* shown = is->pictq_drawn;
    if ((!shown || is->pictq_drawn_stale) && is->pictq_size > 0)
        shown = &is->pictq[is->pictq_rindex];
    if (!shown) {
        APTS = -1;
        return &bitmap;
    }
    const TVideoPicture& vp = *shown;
    APTS = Round(vp.pts * 1000000.0) - is->StartTime;
    SDL_Overlay* overlay = vp.overlay.get();
    if (!overlay)
        return &bitmap;
    // The overlay lacks the last column or row of odd sides: the picture
    // it was filled from is taken whole, as the overlay took it, unless the
    // hook drew on the overlay.
    const AVFrame* kept = vp.pic_ref.get();
    if (kept && kept->buf[0] && !vp.hooked && kept->format == AV_PIX_FMT_YUV420P &&
        (kept->width != vp.width || kept->height != vp.height)) {
        const TAVPicture picture = YuvPictureView(*kept, kept->height, vp.flipped);
        if (!PictureToBitmap(context, picture, kept->format, kept->width, kept->height))
            bitmap.SetSize(0, 0);
        return &bitmap;
    }
    sdlapi::SDL_LockYUVOverlay(overlay);
    const TAVPicture picture = OverlayPicture(*overlay);
    if (!PictureToBitmap(context, picture, AV_PIX_FMT_YUV420P, vp.width, vp.height))
        bitmap.SetSize(0, 0);
    sdlapi::SDL_UnlockYUVOverlay(overlay);
    return &bitmap;
}
