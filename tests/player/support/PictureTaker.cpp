/*
 * Takes pictures the way the display does: TakePicture waits for a queued picture, copies the head
 * entry's time, size, aspect, overlay luma rows and first chroma samples, and reads the frame
 * number drawn in the luma. It then advances pictq_rindex, lowers pictq_size and wakes pictq_cond
 * under the lock, so the producer can queue again.
 */
#include "tests/player/support/PictureTaker.h"

#include <SDL/SDL.h>

#include <cstring>
#include <mutex>

#include "tests/fixtures/Clips.h"
#include "tests/player/support/SoundCapture.h"

int QueuedPictures(TVideoState* AState)
{
    std::lock_guard lock(AState->pictq_mutex);
    return AState->pictq_size;
}

bool TakePicture(TVideoState* AState, TTakenPicture& APicture, int ATimeoutMs)
{
    if (!WaitUntil([AState] { return QueuedPictures(AState) > 0; }, ATimeoutMs))
        return false;
    // The head entry is copied before the lock is taken; the lock covers only the index and the
    // count.
    const TVideoPicture& vp = AState->pictq[AState->pictq_rindex];
    APicture = TTakenPicture{};
    APicture.Pts = vp.pts;
    APicture.Width = vp.width;
    APicture.Height = vp.height;
    if (vp.pic_ref)
        APicture.SampleAspect = vp.pic_ref->sample_aspect_ratio;
    if (const SDL_Overlay* overlay = vp.overlay.get()) {
        APicture.OverlayWidth = overlay->w;
        APicture.OverlayHeight = overlay->h;
        APicture.Luma.resize(static_cast<size_t>(vp.width) * vp.height);
        // The luma is copied row by row because the overlay's pitch can exceed the width.
        for (int row = 0; row < vp.height; ++row)
            std::memcpy(&APicture.Luma[static_cast<size_t>(row) * vp.width],
                        overlay->pixels[0] + static_cast<ptrdiff_t>(row) * overlay->pitches[0],
                        vp.width);
        // Plane 1 holds V and plane 2 holds U, as YV12 lays them out.
        APicture.V = overlay->pixels[1][0];
        APicture.U = overlay->pixels[2][0];
        APicture.Frame = FrameNumberFromLuma(APicture.Luma.data(), vp.width, vp.width, vp.height);
    }
    std::lock_guard lock(AState->pictq_mutex);
    // The index wraps around the ring of VideoPictureQueueSize entries.
    AState->pictq_rindex = (AState->pictq_rindex + 1) % VideoPictureQueueSize;
    --AState->pictq_size;
    AState->pictq_cond.notify_all();
    return true;
}

std::vector<TTakenPicture> TakePictures(TVideoState* AState, int ACount)
{
    std::vector<TTakenPicture> pictures;
    TTakenPicture picture;
    // The one picture is moved out and then reset by TakePicture on each pass.
    while (static_cast<int>(pictures.size()) < ACount && TakePicture(AState, picture))
        pictures.push_back(std::move(picture));
    return pictures;
}

std::vector<int> FrameNumbers(const std::vector<TTakenPicture>& APictures)
{
    std::vector<int> numbers;
    for (const TTakenPicture& picture : APictures)
        numbers.push_back(picture.Frame);
    return numbers;
}

std::vector<uint8_t> FlippedLuma(const TTakenPicture& APicture)
{
    std::vector<uint8_t> flipped(APicture.Luma.size());
    const size_t width = static_cast<size_t>(APicture.Width);
    // Row r of the copy takes row Height-1-r.
    for (int row = 0; row < APicture.Height; ++row)
        std::memcpy(&flipped[row * width], &APicture.Luma[(APicture.Height - 1 - row) * width],
                    width);
    return flipped;
}
