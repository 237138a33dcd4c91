/*
 * Sleeps after an EAGAIN only when the input's read position equals the one stored at the EAGAIN
 * before.
 */
#include "engine/common/NoPacketWait.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/runtime/FFmpegApi.h"

bool TNoPacketWait::Due(const AVFormatContext& context)
{
    const int64_t place = context.pb ? ffapi::avio_seek(context.pb, 0, SEEK_CUR) : -1;
    // An input without pb, or one whose position cannot be told, always waits.
    if (place >= 0 && place != FLastPlace) {
        FLastPlace = place;
        return false;
    }
    return true;
}

void TNoPacketWait::WaitIfDue(const AVFormatContext& context)
{
    if (Due(context))
        std::this_thread::sleep_for(std::chrono::milliseconds(NoPacketWaitMs));
}
