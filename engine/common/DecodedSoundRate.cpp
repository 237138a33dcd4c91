/*
 * For the MPEG audio decoders only, a frame takes the decoder's sample rate when that is positive;
 * frames of other codecs keep their own.
 */
#include "engine/common/DecodedSoundRate.h"

void MendSampleRate(AVFrame& frame, const AVCodecContext& decoder)
{
    switch (decoder.codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_MP3ADU:
    case AV_CODEC_ID_MP3ON4:
        if (decoder.sample_rate > 0)
            frame.sample_rate = decoder.sample_rate;
        break;
    default:
        break;
    }
}
