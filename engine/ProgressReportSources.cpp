// What the progress report reads from the libraries' objects.

#include "engine/ProgressReport.h"

#include <algorithm>

#include "engine/FFmpegApi.h"

namespace {

uint64_t ReadLE(const uint8_t* AData, int ABytes)
{
    uint64_t v = 0;
    for (int i = ABytes - 1; i >= 0; --i)
        v = (v << 8) | AData[i];
    return v;
}

}  // namespace

int64_t ReportedOutputSize(const AVFormatContext* AFile)
{
    if (!AFile || !AFile->pb)
        return 0;
    const int64_t size = ffapi::avio_size(AFile->pb);
    // avio_tell is an inline call of avio_seek, bound here by name.
    return size >= 0 ? size : ffapi::avio_seek(AFile->pb, 0, SEEK_CUR);
}

TCodedFrameStats CodedFrameStatsOf(const AVPacket& APacket)
{
    TCodedFrameStats stats;
    size_t size = 0;
    const uint8_t* data = ffapi::av_packet_get_side_data(&APacket, AV_PKT_DATA_QUALITY_STATS, &size);
    // quality (32 bits), picture type, error count, 2 reserved, errors (64 bits each)
    if (!data || size < 8)
        return stats;
    stats.Known = true;
    stats.Quality = static_cast<int32_t>(ReadLE(data, 4));
    stats.PictureType = ffapi::av_get_picture_type_char(static_cast<AVPictureType>(data[4]));
    const size_t errors = std::min<size_t>({data[5], stats.Error.size(), (size - 8) / 8});
    for (size_t i = 0; i < errors; ++i)
        stats.Error[i] = ReadLE(data + 8 + 8 * i, 8);
    return stats;
}
