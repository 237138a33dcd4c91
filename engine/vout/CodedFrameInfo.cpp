/*
 * Builds and reads the per-packet coding record: ReadCodedFrameInfo resets it and takes the key
 * flag, pts and the encoder's quality side data, and the other functions set a copied record or
 * turn its fields into a picture-type letter and a quantiser.
 */
#include "engine/vout/CodedFrameInfo.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>

#include "engine/runtime/FFmpegApi.h"

void ReadCodedFrameInfo(TCodedFrameInfo& AInfo, const AVPacket& APacket)
{
    // Resetting first keeps nothing from the previous packet when its side data is missing or
    // short.
    AInfo = TCodedFrameInfo{};
    AInfo.KeyFrame = (APacket.flags & AV_PKT_FLAG_KEY) != 0;
    AInfo.Pts = APacket.pts;
    size_t size = 0;
    // quality (le32), picture type (u8), error count (u8), 2 reserved, errors (le64 each)
    const uint8_t* sd = ffapi::av_packet_get_side_data(&APacket, AV_PKT_DATA_QUALITY_STATS, &size);
    // The quality needs bytes 0 to 3 and the picture type byte 4.
    if (!sd || size < 5)
        return;
    AInfo.Quality = static_cast<int>(AV_RL32(sd));
    AInfo.PictType = sd[4];
    if (size < 8)
        return;
    // Error values start at byte 8: size 24 has room for 2, and the count is the least of the
    // stated count, that room and MaxPlanes.
    const size_t fits = (size - 8) / 8;
    AInfo.ErrorCount =
        static_cast<int>(std::min<size_t>({sd[5], fits, TCodedFrameInfo::MaxPlanes}));
    for (int i = 0; i < AInfo.ErrorCount; ++i)
        AInfo.Error[i] = AV_RL64(sd + 8 + 8 * i);
}

void SetCopiedFrameInfo(TCodedFrameInfo& AInfo, bool AKeyFrame)
{
    AInfo = TCodedFrameInfo{};
    AInfo.KeyFrame = AKeyFrame;
}

char CodedPictureTypeChar(const TCodedFrameInfo& AInfo)
{
    return ffapi::av_get_picture_type_char(static_cast<AVPictureType>(AInfo.PictType));
}

float CodedQuantiser(const TCodedFrameInfo& AInfo)
{
    // With FF_QP2LAMBDA at 118, a quality of 236 gives 2.0.
    return static_cast<float>(AInfo.Quality) / FF_QP2LAMBDA;
}
