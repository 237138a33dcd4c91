#include "engine/common/PictureLimit.h"

#include <vector>

#include "engine/common/FFUtils.h"
#include "engine/common/MediaOwners.h"

void LimitPictureSize(AVCodecContext* decoder)
{
    decoder->max_pixels = MaxPicturePixels;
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
        if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
            int64_t{par->width} * par->height > MaxPicturePixels)
            return AVERROR_PICTURE_TOO_LARGE;
    }
    return 0;
}
