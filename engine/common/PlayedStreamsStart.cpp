/*
 * Finds when a file's sound and pictures begin, in microseconds, and trims the file's duration by
 * how far that start lies past the file's own start.
 */
#include "engine/common/PlayedStreamsStart.h"

#include <algorithm>

#include "engine/runtime/FFmpegApi.h"

int64_t PlayedStreamsStart(const AVFormatContext* context)
{
    const int64_t fileStart = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    if (context->start_time == AV_NOPTS_VALUE)
        return fileStart;
    // Of every sound and picture stream, not only those chosen: another
    // track may be switched to.
    int64_t start = INT64_MAX;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* st = context->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) ||
            (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (st->start_time == AV_NOPTS_VALUE)
            return fileStart;
        // Each start is rescaled from its stream's time base to microseconds before comparing:
        // 90000 ticks at 1/90000 become 1000000.
        start = std::min(start, ffapi::av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q));
    }
    // INT64_MAX is left when no audio or video stream qualifies, and a start before the file's own
    // is not taken; both fall back to fileStart.
    return start != INT64_MAX && start > fileStart ? start : fileStart;
}

int64_t PlayedStreamsDuration(const AVFormatContext* context)
{
    if (context->duration == AV_NOPTS_VALUE || context->start_time == AV_NOPTS_VALUE)
        return context->duration;
    // A 10 s duration with file start 0 and streams starting at 1 s gives 9 s.
    return context->duration - (PlayedStreamsStart(context) - context->start_time);
}
