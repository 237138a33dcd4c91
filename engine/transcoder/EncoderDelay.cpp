/*
 * Works out each sound encoder's delay that the output format cannot carry, and from it the
 * picture delay of every video stream sharing that output context.
 */
#include "engine/transcoder/EncoderDelay.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime/FFmpegApi.h"
#include "engine/transcoder/TranscodeTables.h"

int64_t UncarriedEncoderDelay(const AVFormatContext& AOutput, const AVCodecContext& AEncoder)
{
    // Only audio with positive initial padding and a valid rate, written to AVI; every other case
    // carries no delay.
    if (AEncoder.codec_type != AVMEDIA_TYPE_AUDIO || AEncoder.initial_padding <= 0 ||
        AEncoder.sample_rate <= 0 || std::strcmp(AOutput.oformat->name, "avi") != 0)
        return 0;
    return AEncoder.initial_padding;
}

void SetUncarriedEncoderDelays(TTranscodeTables& ATables,
                               const std::function<const AVFormatContext&(int)>& AOutputOf)
{
    const auto encoder = [](const TAVOutputStream& AOst) -> const AVCodecContext* {
        // Copied streams, and streams with no encoder, take no delay.
        return AOst.encoding_needed && AOst.enc ? AOst.enc->ctx.get() : nullptr;
    };
    for (const auto& ost : ATables.ost)
        if (const AVCodecContext* enc = encoder(*ost))
            ost->uncarried_delay = UncarriedEncoderDelay(AOutputOf(ost->file_index), *enc);
    // A joined block is a file of its own on the same context.
    for (const auto& video : ATables.ost) {
        const AVCodecContext* enc = encoder(*video);
        if (!enc || enc->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        for (const auto& sound : ATables.ost)
            if (sound->uncarried_delay > 0 &&
                &AOutputOf(sound->file_index) == &AOutputOf(video->file_index))
                video->sound_delay =
                    std::max(video->sound_delay, ffapi::av_rescale(sound->uncarried_delay, 1000000,
                                                                   sound->enc->ctx->sample_rate));
    }
}
