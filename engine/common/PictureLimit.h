#pragma once
// The largest picture the decoders accept. A file may claim any size in a
// few bytes; decoding such a picture costs seconds and gigabytes, so every
// decoder of the prober, the transcoder and the player refuses larger ones.

#include "engine/common/ErrorCodes.h"
#include "engine/runtime/FFmpegApi.h"

// Pictures up to 8192 pixels wide and high are decoded.
inline constexpr int MaxPictureSide = 8192;
inline constexpr int64_t MaxPicturePixels = int64_t{MaxPictureSide} * MaxPictureSide;
static_assert(MaxPictureSide == 8192, "the text of AVERROR_PICTURE_TOO_LARGE names the limit");

// A picture wider or higher than the decoders accept.
bool PictureTooLarge(int width, int height);

// Limits a decoder before it is opened: it refuses a larger picture before
// it allocates one.
void LimitPictureSize(AVCodecContext* decoder);

// avformat_find_stream_info with the decoders it opens limited (to as many
// pixels, in any shape); its result.
int FindStreamInfo(AVFormatContext* context);

// AVERROR_PICTURE_TOO_LARGE when a video stream of the file declares a larger
// picture than the decoders accept, else 0. Asked before the stream
// information is looked for, which replaces a size no decoder accepted.
int CheckPictureSizes(const AVFormatContext* context);
