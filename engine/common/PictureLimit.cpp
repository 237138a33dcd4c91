#include "engine/common/PictureLimit.h"

#include <vector>

#include "engine/common/ErrorCodes.h"
#include "engine/common/MediaOwners.h"

bool PictureTooLarge(int width, int height)
{
    return width > MaxPictureSide || height > MaxPictureSide;
}

namespace {

// The decoder's own allocation, for pictures within both sides.
int LimitedGetBuffer(AVCodecContext* decoder, AVFrame* frame, int flags)
{
    if (decoder->codec_type == AVMEDIA_TYPE_VIDEO &&
        PictureTooLarge(decoder->width, decoder->height))
        return AVERROR_PICTURE_TOO_LARGE;
    return ffapi::avcodec_default_get_buffer2(decoder, frame, flags);
}

}  // namespace

void LimitPictureSize(AVCodecContext* decoder)
{
    // The library refuses too many pixels as soon as a size is set; the
    // sides are checked when a picture is to be allocated.
    decoder->max_pixels = MaxPicturePixels;
    decoder->get_buffer2 = LimitedGetBuffer;
}

int FindStreamInfo(AVFormatContext* context)
{
    std::vector<TAVDictionaryOwner> options(context->nb_streams);
    std::vector<AVDictionary*> dicts(context->nb_streams);
    for (size_t i = 0; i < options.size(); ++i) {
        ffapi::av_dict_set_int(&options[i].Dict, "max_pixels", MaxPicturePixels, 0);
        dicts[i] = options[i].Dict;
    }
    const int result = ffapi::avformat_find_stream_info(context, dicts.data());
    // The library may have replaced the dictionaries.
    for (size_t i = 0; i < options.size(); ++i)
        options[i].Dict = dicts[i];
    return result;
}

int CheckPictureSizes(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* par = context->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && PictureTooLarge(par->width, par->height))
            return AVERROR_PICTURE_TOO_LARGE;
    }
    return 0;
}
