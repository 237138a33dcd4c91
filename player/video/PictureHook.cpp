// OnHook: the picture as a bitmap for the owner to draw on, and the drawing
// back into the overlay.
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Bitmap.h"
#include "player/PlaybackOwner.h"

bool TPlaybackOwner::DoHook(const TAVPicture& ASource, const TAVPicture& ADestination,
                            int ASourceFormat, int ADestinationFormat, int AWidth, int AHeight,
                            double APts, int64_t AStartTime)
{
    if (!FHook)
        return false;
    const auto handler = FOnHook.Get();
    if (!handler || !*handler)
        return false;
    if (!FHookContext) {
        FHookContext = std::make_unique<TRGBConvertContext>();
        ResetRGBConvertContext(*FHookContext);
    }
    TRGBConvertContext& context = *FHookContext;
    // The bitmap follows the picture's size (a stream switch may change it).
    if (!PictureToBitmap(context, ASource, ASourceFormat, AWidth, AHeight)) {
        GetFFLogger().Log(Sender(), llError, "Cannot initialize the toRGB conversion context");
        return false;
    }
    TBitmap& bitmap = *context.Bitmap;
    const int64_t pts = std::llrint(APts * 1000000.0) - AStartTime;
    try {
        (*handler)(&Player, &bitmap, pts);
    } catch (const std::exception& e) {
        GetFFLogger().Log(Sender(), llError, std::string("Error occurs OnHook: ") + e.what());
        return false;
    } catch (...) {
        GetFFLogger().Log(Sender(), llError, "Error occurs OnHook: unknown exception");
        return false;
    }

    // Back into the RGB rows the bitmap was made from, then into the overlay.
    const TAVPicture& rgb = context.RGBPictureRef;
    const size_t rowBytes = static_cast<size_t>(
        std::min({AWidth * 3, std::abs(rgb.linesize[0]), bitmap.BytesPerLine()}));
    for (int row = 0; row < AHeight; ++row)
        std::memcpy(rgb.data[0] + static_cast<ptrdiff_t>(row) * rgb.linesize[0],
                    bitmap.ScanLine(row), rowBytes);
    // The cached-context call frees the old scaler whenever it does not return it.
    context.fromRGB_convert_ctx.reset(ffapi::sws_getCachedContext(
        context.fromRGB_convert_ctx.release(), AWidth, AHeight, context.RGBPixFmt, AWidth, AHeight,
        static_cast<AVPixelFormat>(ADestinationFormat), SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!context.fromRGB_convert_ctx) {
        GetFFLogger().Log(Sender(), llError, "Cannot initialize the fromRGB conversion context");
        return false;
    }
    ffapi::sws_scale(context.fromRGB_convert_ctx.get(), rgb.data, rgb.linesize, 0, AHeight,
                     ADestination.data, ADestination.linesize);
    return true;
}
