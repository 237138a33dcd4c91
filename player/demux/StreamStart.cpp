/*
 * Flags video packets stamped before their stream's start to be decoded but hidden; packets of
 * other streams and those without a stamp pass unchanged.
 */
#include "player/demux/StreamStart.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/runtime/FFmpegApi.h"

void DiscardBeforeStreamStart(PVideoState AState, AVPacket& APacket)
{
    if (APacket.stream_index != AState->video_stream || APacket.pts == AV_NOPTS_VALUE)
        return;
    const AVFormatContext* ic = AState->ic;
    if (ic->iformat->flags & AVFMT_TS_DISCONT)
        return;
    // Both values are in the stream's time base; an unknown start marks nothing.
    const int64_t start = ic->streams[APacket.stream_index]->start_time;
    if (start != AV_NOPTS_VALUE && APacket.pts < start)
        APacket.flags |= AV_PKT_FLAG_DISCARD;
}
