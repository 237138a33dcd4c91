#include "player/demux/StreamStart.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/runtime/FFmpegApi.h"

int64_t PlayedStreamsStart(const AVFormatContext* AContext)
{
    const int64_t fileStart = AContext->start_time != AV_NOPTS_VALUE ? AContext->start_time : 0;
    if (AContext->start_time == AV_NOPTS_VALUE)
        return fileStart;
    // Of every sound and picture stream, not only those chosen: another
    // track may be switched to.
    int64_t start = INT64_MAX;
    for (unsigned i = 0; i < AContext->nb_streams; ++i) {
        const AVStream* st = AContext->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) ||
            (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (st->start_time == AV_NOPTS_VALUE)
            return fileStart;
        start = std::min(start, ffapi::av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q));
    }
    return start != INT64_MAX && start > fileStart ? start : fileStart;
}

void DiscardBeforeStreamStart(PVideoState AState, AVPacket& APacket)
{
    if (APacket.stream_index != AState->video_stream || APacket.pts == AV_NOPTS_VALUE)
        return;
    const AVFormatContext* ic = AState->ic;
    if (ic->iformat->flags & AVFMT_TS_DISCONT)
        return;
    const int64_t start = ic->streams[APacket.stream_index]->start_time;
    if (start != AV_NOPTS_VALUE && APacket.pts < start)
        APacket.flags |= AV_PKT_FLAG_DISCARD;
}
