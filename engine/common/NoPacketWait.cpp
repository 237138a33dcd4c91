#include "engine/common/NoPacketWait.h"

#include <cstdio>

#include "engine/runtime/FFmpegApi.h"

bool TNoPacketWait::Due(const AVFormatContext& context)
{
    const int64_t place = context.pb ? ffapi::avio_seek(context.pb, 0, SEEK_CUR) : -1;
    if (place >= 0 && place != FLastPlace) {
        FLastPlace = place;
        return false;
    }
    return true;
}
