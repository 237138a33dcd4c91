#include "engine/vout/EncoderSides.h"

#include <algorithm>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "engine/runtime/FFmpegApi.h"

namespace {

// What a codec asks of both sides beyond whole chroma samples.
int CodecMultiple(AVCodecID ACodec)
{
    switch (ACodec) {
    case AV_CODEC_ID_RV10:
        return 16;
    case AV_CODEC_ID_RV20:
    case AV_CODEC_ID_H263P:
        return 4;
    default:
        return 1;
    }
}

// ASide made a multiple of AStep: rounded down, and at least one step.
void RoundSide(int& ASide, int AStep)
{
    if (ASide > 0)
        ASide = std::max(ASide / AStep * AStep, AStep);
}

}  // namespace

void SidesEncoderTakes(AVCodecID ACodec, int APixFmt, int& AWidth, int& AHeight)
{
    const AVPixFmtDescriptor* desc =
        ffapi::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(APixFmt));
    const int multiple = CodecMultiple(ACodec);
    const int chromaWidth = desc ? 1 << desc->log2_chroma_w : 1;
    const int chromaHeight = desc ? 1 << desc->log2_chroma_h : 1;
    RoundSide(AWidth, std::max(multiple, chromaWidth));
    RoundSide(AHeight, std::max(multiple, chromaHeight));
}
