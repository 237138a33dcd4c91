#include "engine/common/EstimatedDuration.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/common/InputReadAgain.h"
#include "engine/common/StreamKinds.h"

namespace {

// Larger files are not read whole while the caller waits.
constexpr int64_t MaxMeasuredSize = int64_t(1) << 30;
// The tail read for the end of a duration taken from stamps, about what the
// library reads for it.
constexpr int64_t StampedTailSize = int64_t(256) << 10;

struct TStreamSpan {
    int64_t First = AV_NOPTS_VALUE;  // stream time base
    int64_t End = AV_NOPTS_VALUE;
    // The lengths of the packets without any stamp added up: all a raw
    // H.264 stream's packets carry.
    int64_t Unstamped = 0;
};

// The time span of every stream, from the time stamps of all its packets
// from byte fromByte on; empty when the file cannot be read again.
std::vector<TStreamSpan> ReadSpans(const std::string& avName, const AVInputFormat* format,
                                   const AVIOInterruptCB* interrupt, int64_t fromByte = 0)
{
    TInputReadAgain how;
    how.DescribeStreams = true;
    how.FromByte = fromByte;
    // The packets that follow are read to the end of the file's content,
    // through any zeros inside it.
    how.PacketLimits = TInputReadLimits{};
    std::vector<TStreamSpan> spans;
    const bool read = ReadInputAgain(
        avName, format, interrupt, how, [&](const AVFormatContext& again, const AVPacket& p) {
            if (spans.size() < again.nb_streams)
                spans.resize(again.nb_streams);
            const int64_t start = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
            if (p.stream_index >= 0 && static_cast<size_t>(p.stream_index) >= spans.size())
                spans.resize(p.stream_index + 1);
            if (p.stream_index >= 0 && start == AV_NOPTS_VALUE)
                spans[p.stream_index].Unstamped += std::max<int64_t>(p.duration, 0);
            if (p.stream_index >= 0 && start != AV_NOPTS_VALUE) {
                TStreamSpan& span = spans[p.stream_index];
                const int64_t end = start + std::max<int64_t>(p.duration, 0);
                span.First = span.First == AV_NOPTS_VALUE ? start : std::min(span.First, start);
                span.End = span.End == AV_NOPTS_VALUE ? end : std::max(span.End, end);
            }
            return true;
        });
    return read ? spans : std::vector<TStreamSpan>{};
}

// All ones in 32 or 64 bits: a header's "unknown" (fragmented MP4).
bool IsAllOnes(int64_t duration)
{
    return duration == int64_t(UINT32_MAX) || duration == -1;
}

// Pictures that go on (not a cover, not a still picture, which the
// library's picture readers read): a raw video stream, which tells no length.
bool HasMovingPictures(const AVFormatContext* ic)
{
    const std::string_view format = ic->iformat->name;
    if (format.starts_with("image2") || format.ends_with("_pipe"))
        return false;
    return FirstStreamOf(*ic, AVMEDIA_TYPE_VIDEO, TCovers::Skip) >= 0;
}

// A duration the header leaves open, or one the library guessed. A file
// without sound or moving pictures and without a duration is left so: a
// still picture has none.
bool IsDurationOpen(const AVFormatContext* ic)
{
    if (ic->duration == AV_NOPTS_VALUE)
        return FirstStreamOf(*ic, AVMEDIA_TYPE_AUDIO) >= 0 || HasMovingPictures(ic);
    if (ic->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return true;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (IsAllOnes(ic->streams[i]->duration))
            return true;
    return false;
}

// The library takes an MPEG program or transport stream's duration from the
// stamps of its last packets as they lie in the file; one that holds several
// frames stamps only the first (an LATM sound with five frames to a packet
// lasts 46 ms of its 232). The frames the parser splits from the file's tail
// tell where each stream ends; an end beyond the library's lengthens it.
void MeasureStampedEnd(AVFormatContext* ic, const std::string& avName,
                       const AVIOInterruptCB* interrupt)
{
    const int64_t size = ic->pb ? ffapi::avio_size(ic->pb) : -1;
    if (size < 0)
        return;
    const std::vector<TStreamSpan> spans =
        ReadSpans(avName, ic->iformat, interrupt, std::max<int64_t>(size - StampedTailSize, 0));
    for (unsigned i = 0; i < ic->nb_streams && i < spans.size(); ++i) {
        AVStream* st = ic->streams[i];
        const int64_t end = spans[i].End;
        if (end == AV_NOPTS_VALUE || st->start_time == AV_NOPTS_VALUE || end <= st->start_time)
            continue;
        if (st->duration == AV_NOPTS_VALUE || st->duration < end - st->start_time)
            st->duration = end - st->start_time;
        if (ic->start_time == AV_NOPTS_VALUE)
            continue;
        const int64_t length =
            ffapi::av_rescale_q(end, st->time_base, AV_TIME_BASE_Q) - ic->start_time;
        if (ic->duration == AV_NOPTS_VALUE || ic->duration < length)
            ic->duration = length;
    }
}

}  // namespace

void MeasureEstimatedDuration(AVFormatContext* ic, const std::string& avName,
                              const AVIOInterruptCB* interrupt)
{
    if (!ic)
        return;
    if (ic->duration_estimation_method == AVFMT_DURATION_FROM_PTS &&
        ic->duration != AV_NOPTS_VALUE) {
        MeasureStampedEnd(ic, avName, interrupt);
        return;
    }
    if (!IsDurationOpen(ic))
        return;
    const int64_t size = ic->pb ? ffapi::avio_size(ic->pb) : -1;
    std::vector<TStreamSpan> spans;
    if (size >= 0 && size <= MaxMeasuredSize)
        spans = ReadSpans(avName, ic->iformat, interrupt);
    int64_t longest = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        AVStream* st = ic->streams[i];
        TStreamSpan span = i < spans.size() ? spans[i] : TStreamSpan{};
        if (span.First == AV_NOPTS_VALUE && span.Unstamped > 0)
            span = {0, span.Unstamped};
        if (span.First == AV_NOPTS_VALUE || span.End <= span.First) {
            st->duration = AV_NOPTS_VALUE;
            continue;
        }
        st->duration = span.End - span.First;
        longest =
            std::max(longest, ffapi::av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q));
    }
    ic->duration = longest;
}
