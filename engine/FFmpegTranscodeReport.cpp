// The progress report of a transcode, reduced to the figures the loop keeps:
// frame number, size and time written. The rates and the log line come with
// the report's own stage.

#include "engine/FFmpeg.h"

#include <algorithm>

#include "engine/FFmpegApi.h"

void TCustomFFmpeg::PrintReport(TTranscodeTables& T, int AFileIndex, bool ALast)
{
    (void)ALast;
    if (!OnProgress)
        return;
    int frameNumber = 0;
    double seconds = 0;
    for (const auto& ost : T.ost) {
        if (!ost->show_fps)
            continue;
        seconds = std::max(seconds, ost->end_time);
        if (ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && frameNumber == 0)
            frameNumber = ost->frame_number;
    }
    if (FJoinMode)
        for (const auto& ost : T.ost)
            seconds = std::max(seconds, ost->end_time);
    int64_t size = 0;
    if (AVIOContext* pb = Foutput_files[0].Context->pb)
        size = ffapi::avio_seek(pb, 0, SEEK_CUR);
    OnProgress(this, AFileIndex, frameNumber, 0, 0, 0, std::max<int64_t>(size, 0),
               static_cast<int64_t>(seconds * 1000000.0), FTotalOutputDuration);
}
