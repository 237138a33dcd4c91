/*
 * Runs the per-picture pre-processing of a conversion. Each call counts the picture. When
 * deinterlacing, a custom hook or the frame-hook chain is on, it fills a reusable copy of the
 * picture, either deinterlaced into it or copied as is, and hands that copy to the custom hook or
 * else to the hook chain. It then points the caller's picture at the copy. The custom hook sees
 * the copy as an RGB bitmap held in FHookContext, and its drawing is written back into the RGB
 * rows and, when those are not the picture's own, scaled back into the picture's format. A failed
 * conversion or the hook's own request clears both hook switches for the rest of the job, and
 * Cleanup resets the buffer, context and counter.
 */
#include "engine/hooks/FrameHookPreProcess.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/hooks/Deinterlace.h"
#include "engine/runtime/FFmpegLogger.h"

namespace {
// Rows of the hook's picture copy are aligned for the scaler.
constexpr int HookBufAlign = 32;
}  // namespace

// Releases the hook chain as Cleanup does, so a stage destroyed without Cleanup still lets its
// frame hooks go.
TPreProcessStage::~TPreProcessStage()
{
    FrameHookRelease(FrameHooks);
}

bool TPreProcessStage::EnsureHookBuf(int pixFmt, int width, int height)
{
    const AVPixelFormat format = static_cast<AVPixelFormat>(pixFmt);
    // Bytes for one picture of this format and size with HookBufAlign-aligned rows; 0 or less
    // (unknown format, a zero side) means no copy can be laid out.
    const int needed = ffapi::av_image_get_buffer_size(format, width, height, HookBufAlign);
    if (needed <= 0)
        return false;
    // The buffer is replaced only when too small, so 1920x1080 followed by 1280x720 reuses the
    // first allocation; after a failed allocation the size drops to 0 and the next call tries
    // again.
    if (!FHookBuf || FHookBufSize < needed) {
        FHookBuf.reset(static_cast<uint8_t*>(ffapi::av_malloc(static_cast<size_t>(needed))));
        FHookBufSize = FHookBuf ? needed : 0;
        if (!FHookBuf)
            return false;
    }
    // The plane pointers are refilled on every call, because format or size may change while the
    // buffer is reused.
    return ffapi::av_image_fill_arrays(FHookPicture.data, FHookPicture.linesize, FHookBuf.get(),
                                       format, width, height, HookBufAlign) >= 0;
}

void TPreProcessStage::PreProcessVideoFrame(TAVPicture& picture, int pixFmt, int width, int height,
                                            int64_t pts)
{
    // Counted before the early return, so the numbers the custom hook sees count every picture,
    // including those that passed untouched.
    ++FHookFrameNumber;
    // With no switch on, picture keeps describing the decoder's own buffers.
    if (!Deinterlace && !CustomHook && !UsingVHook)
        return;

    // On failure the picture passes on unprocessed rather than stopping the job.
    if (!EnsureHookBuf(pixFmt, width, height)) {
        GetFFLogger().Log(FSender, llError, "hook buf malloc error.");
        return;
    }
    const AVPixelFormat format = static_cast<AVPixelFormat>(pixFmt);
    const uint8_t* const* source = picture.data;
    bool copied = false;
    // DeinterlacePicture writes straight into the copy, so a successful deinterlace (result 0)
    // also serves as the copy.
    if (Deinterlace) {
        copied = DeinterlacePicture(FHookPicture.data, FHookPicture.linesize, source,
                                    picture.linesize, pixFmt, width, height) == 0;
        if (!copied)
            GetFFLogger().Log(FSender, llError, "Deinterlacing failed.");
    }
    // Hooks change the picture in place: they get our copy, since the
    // decoder's buffers may still serve it as reference pictures.
    if (!copied)
        ffapi::av_image_copy(FHookPicture.data, FHookPicture.linesize,
                             const_cast<const uint8_t**>(source), picture.linesize, format, width,
                             height);

    // The custom hook comes first: with both set, the frame-hook chain does not run on this
    // picture.
    if (CustomHook)
        RunCustomHook(FHookPicture, pixFmt, width, height, pts);
    else if (UsingVHook)
        FrameHookProcess(FrameHooks, FHookPicture, pixFmt, width, height, pts);
    // Reached whenever the copy was made, so the caller gets the copy even when a hook failed or
    // stopped on it.
    picture = FHookPicture;
}

void TPreProcessStage::RunCustomHook(TAVPicture& picture, int pixFmt, int width, int height,
                                     int64_t pts)
{
    // PictureToBitmap sets up an RGB picture in FHookContext with a bitmap over it; if that fails,
    // both hooks stop and the copy stays as it was.
    if (!PictureToBitmap(FHookContext, picture, pixFmt, width, height)) {
        GetFFLogger().Log(FSender, llError, "Cannot initialize the toRGB conversion context");
        StopHooks();
        return;
    }
    TBitmap& bitmap = *FHookContext.Bitmap;
    // Defaults the hook may change: update true writes its drawing back, stopHook false keeps the
    // hooks running.
    bool update = true;
    bool stopHook = false;
    try {
        CustomHook(&bitmap, FHookFrameNumber, pts, update, stopHook);
    } catch (const std::exception& e) {
        GetFFLogger().Log(FSender, llError, std::string("Error occurs OnCustomHook: ") + e.what());
        // A throwing hook loses this picture's drawing but is not stopped; the next picture calls
        // it again.
        update = false;
    } catch (...) {
        GetFFLogger().Log(FSender, llError, "Error occurs OnCustomHook: unknown exception");
        update = false;
    }

    if (update) {
        // Back into the RGB rows the bitmap was made from; each row copies the
        // picture's pixels only, so neither side is overrun.
        TAVPicture& rgb = FHookContext.RGBPictureRef;
        // Each row copies the least of the RGB width at 3 bytes per pixel, the RGB stride (abs,
        // since a stride may be negative) and the bitmap's row bytes: 640 wide with a 1952-byte
        // stride and 1920-byte bitmap rows copies 1920.
        const size_t rowBytes = static_cast<size_t>(
            std::min({width * 3, std::abs(rgb.linesize[0]), bitmap.BytesPerLine()}));
        for (int row = 0; row < height; ++row)
            std::memcpy(rgb.data[0] + static_cast<std::ptrdiff_t>(row) * rgb.linesize[0],
                        bitmap.ScanLine(row), rowBytes);
        // The bitmap's rows are the picture's own only when it needed no
        // conversion; otherwise they go back through the reverse scaler (also
        // for a picture of the bitmap's format laid out differently).
        if (rgb.data[0] != picture.data[0]) {
            // release hands the old context to sws_getCachedContext, which returns it again while
            // size and formats still fit, or a new one otherwise.
            FHookContext.fromRGB_convert_ctx.reset(ffapi::sws_getCachedContext(
                FHookContext.fromRGB_convert_ctx.release(), width, height, FHookContext.RGBPixFmt,
                width, height, static_cast<AVPixelFormat>(pixFmt), SWS_BICUBIC, nullptr, nullptr,
                nullptr));
            if (!FHookContext.fromRGB_convert_ctx) {
                GetFFLogger().Log(FSender, llError,
                                  "Cannot initialize the fromRGB conversion context");
                // Without a reverse scaler this picture keeps the drawing only in the RGB rows,
                // and the hooks stop after it.
                stopHook = true;
            } else {
                ffapi::sws_scale(FHookContext.fromRGB_convert_ctx.get(), rgb.data, rgb.linesize, 0,
                                 height, picture.data, picture.linesize);
            }
        }
    }
    // Set either by the hook itself or by a missing reverse scaler.
    if (stopHook)
        StopHooks();
}

void TPreProcessStage::StopHooks()
{
    // Deinterlacing is not a hook and stays on.
    CustomHook = nullptr;
    UsingVHook = false;
}

void TPreProcessStage::Cleanup()
{
    FrameHookRelease(FrameHooks);
    FHookBuf.reset();
    FHookBufSize = 0;
    // Cleared so the picture no longer points into the freed buffer.
    FHookPicture = TAVPicture();
    ResetRGBConvertContext(FHookContext);
    FHookFrameNumber = 0;
}
