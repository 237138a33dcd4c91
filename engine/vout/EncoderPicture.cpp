/*
 * Sets the fields the encoder reads from a picture: interlacing copied from the decoded picture,
 * field order only for interlaced coding, the quality rounded to an integer, a cleared picture
 * type when the encoder may choose, and the pts.
 */
#include "engine/vout/EncoderPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>

void StampEncoderPicture(AVFrame* APicture, const AVFrame* ADecoded,
                         const TEncoderPictureStamp& AStamp, int64_t APts)
{
    APicture->interlaced_frame = ADecoded->interlaced_frame;
    if (AStamp.CodecFlags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
        APicture->top_field_first =
            AStamp.TopFieldFirst == -1 ? ADecoded->top_field_first : AStamp.TopFieldFirst;
    // lrint rounds to the nearest integer, so an input quality of 117.6 becomes 118.
    APicture->quality = static_cast<int>(std::lrint(
        AStamp.SameQuality ? AStamp.InputQuality : static_cast<float>(AStamp.OutputQuality)));
    if (AStamp.FreePictureType)
        APicture->pict_type = AV_PICTURE_TYPE_NONE;
    APicture->pts = APts;
}
