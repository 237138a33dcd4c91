#include "engine/common/DeclaredSamples.h"

#include <algorithm>

namespace {

// The PCM codecs take the first block of the audio codec ids, up to ADPCM.
bool IsPcm(AVCodecID id)
{
    return id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

bool IsCover(const AVStream& stream)
{
    return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

// The end of the last entry of the streams' indexes; 0 when they have none.
int64_t IndexEnd(const AVFormatContext& context)
{
    int64_t end = 0;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        AVStream* stream = context.streams[i];
        const int entries = ffapi::avformat_index_get_entries_count(stream);
        for (int e = 0; e < entries; ++e)
            if (const AVIndexEntry* entry = ffapi::avformat_index_get_entry(stream, e))
                end = std::max(end, entry->pos + entry->size);
    }
    return end;
}

// The bytes of one sample of each channel; 0 when unknown.
int64_t FrameBytes(const AVCodecParameters& codec)
{
    if (codec.block_align > 0)
        return codec.block_align;
    return int64_t{codec.ch_layout.nb_channels} * ffapi::av_get_bits_per_sample(codec.codec_id) / 8;
}

// The samples of each channel the stream's header declares: its duration,
// or else its frame count (CAF), a PCM frame being a sample of each
// channel; 0 when it declares neither.
int64_t DeclaredSampleCount(const AVStream& stream)
{
    const int rate = stream.codecpar->sample_rate;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && rate > 0)
        return ffapi::av_rescale_q(stream.duration, stream.time_base, AVRational{1, rate});
    return std::max<int64_t>(stream.nb_frames, 0);
}

}  // namespace

bool HoldsSamplesOnly(const AVFormatContext& context)
{
    bool samples = false;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (IsCover(stream))
            continue;
        if (!IsPcm(stream.codecpar->codec_id))
            return false;
        samples = true;
    }
    return samples;
}

std::optional<int64_t> DeclaredSamplesEnd(const AVFormatContext& context)
{
    if (!HoldsSamplesOnly(context))
        return std::nullopt;
    if (const int64_t end = IndexEnd(context); end > 0)
        return end;
    if (context.nb_streams != 1 || !context.pb)
        return std::nullopt;
    const AVStream& stream = *context.streams[0];
    const AVCodecParameters& codec = *stream.codecpar;
    const int64_t frameBytes = FrameBytes(codec);
    const int64_t samples = DeclaredSampleCount(stream);
    if (samples <= 0 || frameBytes <= 0)
        return std::nullopt;
    // avio_tell is an inline call of avio_seek, bound here by name.
    const int64_t start = ffapi::avio_seek(context.pb, 0, SEEK_CUR);
    if (start < 0 || samples > (INT64_MAX - start) / frameBytes)
        return std::nullopt;
    return start + samples * frameBytes;
}
