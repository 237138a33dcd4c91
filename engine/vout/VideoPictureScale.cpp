/*
 * Prepares decoded pictures for the encoder. It crops by moving the picture's data pointers,
 * scales into a preallocated picture, and allocates that picture.
 */
#include "engine/vout/VideoPictureScale.h"

#include "engine/runtime/FFmpegApi.h"

bool CropPicture(AVFrame* APicture, const TCropBands& ABands)
{
    // Negative bands are rejected before the cast, where they would wrap to huge sizes.
    if (ABands.Top < 0 || ABands.Bottom < 0 || ABands.Left < 0 || ABands.Right < 0)
        return false;
    APicture->crop_top = static_cast<size_t>(ABands.Top);
    APicture->crop_bottom = static_cast<size_t>(ABands.Bottom);
    APicture->crop_left = static_cast<size_t>(ABands.Left);
    APicture->crop_right = static_cast<size_t>(ABands.Right);
    // The unaligned flag keeps the left band exact instead of rounding it for alignment.
    return ffapi::av_frame_apply_cropping(APicture, AV_FRAME_CROP_UNALIGNED) >= 0;
}

int ScaleIntoPicture(SwsContext* AContext, const AVFrame* ASource, int ASourceHeight,
                     AVFrame* ATarget)
{
    if (int ret = ffapi::av_frame_make_writable(ATarget); ret < 0)
        return ret;
    return ffapi::sws_scale(AContext, ASource->data, ASource->linesize, 0, ASourceHeight,
                            ATarget->data, ATarget->linesize);
}

TAVFramePtr NewScaledPicture(int APixFmt, int AWidth, int AHeight)
{
    TAVFramePtr picture(ffapi::av_frame_alloc());
    if (!picture)
        return picture;
    picture->format = APixFmt;
    picture->width = AWidth;
    picture->height = AHeight;
    // Alignment 0 lets the library choose it; a failed buffer leaves a null result.
    if (ffapi::av_frame_get_buffer(picture.get(), 0) < 0)
        picture.reset();
    return picture;
}
