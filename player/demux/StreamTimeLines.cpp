#include "player/demux/StreamTimeLines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "player/display/DueTime.h"

namespace {

// Packets read at most to find where the first stream's content ends before
// the late one starts, and where the late one's content ends (from its last
// key frame to the end of the input).
constexpr int FirstEndPackets = 64;
constexpr int LateEndPackets = 5000;
// Packets read from the start for the first stamps of the sound and the
// pictures that are kept for the read loop: at most this many, and this many
// bytes.
constexpr size_t FirstStampPackets = 500;
constexpr int64_t FirstStampBytes = 16 * 1024 * 1024;

// Times beyond this (microseconds, some 70,000 years) are taken for broken
// stamps: the arithmetic below stays far from overflowing.
constexpr int64_t LongestTime = int64_t{1} << 61;

int64_t InMicroseconds(const AVStream* AStream, int64_t AStamp)
{
    return ffapi::av_rescale_q(AStamp, AStream->time_base, AV_TIME_BASE_Q);
}

bool Sane(int64_t ATime)
{
    return ATime > -LongestTime && ATime < LongestTime;
}

int64_t InStreamBase(const AVStream* AStream, int64_t ATime)
{
    if (ATime == INT64_MIN || ATime == INT64_MAX)
        return ATime;
    return ffapi::av_rescale_q(ATime, AV_TIME_BASE_Q, AStream->time_base);
}

int64_t StreamStart(const AVStream* AStream)
{
    if (AStream->start_time == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    const int64_t start = InMicroseconds(AStream, AStream->start_time);
    return Sane(start) ? start : AV_NOPTS_VALUE;
}

// The packet's time in microseconds: its presentation stamp, else its
// decoding stamp; AV_NOPTS_VALUE without either or with a broken one.
int64_t PacketTime(const AVStream* AStream, const AVPacket& APacket)
{
    const int64_t stamp = APacket.pts != AV_NOPTS_VALUE ? APacket.pts : APacket.dts;
    if (stamp == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    const int64_t time = InMicroseconds(AStream, stamp);
    return Sane(time) ? time : AV_NOPTS_VALUE;
}

// Reads the next packet into APacket; false at the end of the input, on a
// failure or once the playback is being closed.
bool ReadPacket(PVideoState AState, AVPacket* APacket)
{
    while (AState->abort_request == 0) {
        AState->Reading = 1;
        const int err = ffapi::av_read_frame(AState->ic, APacket);
        AState->Reading = 0;
        if (err != AVERROR(EAGAIN))
            return err >= 0;
    }
    return false;
}

// The end (time plus length, microseconds) of the packet; AV_NOPTS_VALUE
// without a time.
int64_t PacketEnd(const AVStream* AStream, const AVPacket& APacket)
{
    const int64_t start = PacketTime(AStream, APacket);
    const int64_t length = InMicroseconds(AStream, std::max<int64_t>(0, APacket.duration));
    return start != AV_NOPTS_VALUE && Sane(length) ? start + length : AV_NOPTS_VALUE;
}

// The later of two ends, either of which may be AV_NOPTS_VALUE.
int64_t LaterEnd(int64_t AEnd, int64_t AOther)
{
    if (AEnd == AV_NOPTS_VALUE)
        return AOther;
    return AOther == AV_NOPTS_VALUE ? AEnd : std::max(AEnd, AOther);
}

// What the packets read from the start tell of each stream (microseconds).
struct TFirstPackets {
    std::vector<int64_t> Starts;  // the first packet's time, else the library's start
    std::vector<int64_t> Ends;    // the latest end of the packets read; AV_NOPTS_VALUE for none
};

// Each stream's start: the time of its first packet, read on from where the
// open left the input (its start) until the sound and the pictures have each
// given one, at most LateEndPackets packets; else the library's start. The
// library gives a stream whose first packet lies beyond what it read at the
// open the file's start. Where one stream's packets all come before the
// other's first (a muxer that writes them one after the other), the ends
// read are where the first one's content ends. The packets read stay in
// AReadAhead for the read loop, up to FirstStampPackets packets and
// FirstStampBytes; past either they go, and ARewind says that the input is
// to be put back at its start.
TFirstPackets ReadFirstPackets(PVideoState AState, TReadAhead& AReadAhead, bool& ARewind)
{
    AVFormatContext* ic = AState->ic;
    TFirstPackets read{std::vector<int64_t>(ic->nb_streams, AV_NOPTS_VALUE),
                       std::vector<int64_t>(ic->nb_streams, AV_NOPTS_VALUE)};
    std::vector<int64_t>& starts = read.Starts;
    const auto seen = [&starts](int AStream) { return starts[AStream] != AV_NOPTS_VALUE; };
    int64_t bytes = 0;
    // The packets read ahead before are looked at first.
    size_t looked = 0;
    for (int i = 0;
         i < LateEndPackets && !(seen(AState->audio_stream) && seen(AState->video_stream)); ++i) {
        if (looked == AReadAhead.Count) {
            if (AReadAhead.Count >= FirstStampPackets || bytes > FirstStampBytes) {
                ClearReadAhead(AReadAhead);
                ARewind = true;
                looked = 0;
            }
            if (!ReadPacketAhead(AState, AReadAhead))
                break;
        }
        const AVPacket* packet = AReadAhead.Packets[looked++].get();
        bytes += packet->size;
        // Streams may appear while the input is read.
        const auto stream = static_cast<size_t>(packet->stream_index);
        if (stream >= starts.size())
            continue;
        if (!seen(packet->stream_index))
            starts[stream] = PacketTime(ic->streams[stream], *packet);
        read.Ends[stream] = LaterEnd(read.Ends[stream], PacketEnd(ic->streams[stream], *packet));
    }
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (starts[i] == AV_NOPTS_VALUE)
            starts[i] = StreamStart(ic->streams[i]);
    return read;
}

// Seeks AStream to at or before AFrom (microseconds) and reads on, to the end
// of the input or ALimit packets: the latest end (time plus length) of the
// stream's packets that start no later than ABefore; AV_NOPTS_VALUE when
// none was read.
int64_t PacketsEnd(PVideoState AState, int AStream, int64_t AFrom, int64_t ABefore, int ALimit)
{
    AVFormatContext* ic = AState->ic;
    const AVStream* st = ic->streams[AStream];
    const int64_t from = InStreamBase(st, AFrom);
    if (ffapi::avformat_seek_file(ic, AStream, INT64_MIN, from, from, 0) < 0)
        return AV_NOPTS_VALUE;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet)
        return AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;
    for (int i = 0; i < ALimit && ReadPacket(AState, packet.get()); ++i) {
        if (packet->stream_index == AStream) {
            const int64_t start = PacketTime(st, *packet);
            if (start != AV_NOPTS_VALUE && start <= ABefore)
                end = LaterEnd(end, PacketEnd(st, *packet));
        }
        ffapi::av_packet_unref(packet.get());
    }
    return end;
}

// Back to the start of the input, after looking at its packets.
void RewindToStart(PVideoState AState)
{
    const AVFormatContext* ic = AState->ic;
    SeekAtOrBefore(AState, ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0);
}

}  // namespace

void JoinStreamTimeLines(PVideoState AState, TReadAhead& AReadAhead)
{
    AVFormatContext* ic = AState->ic;
    const int audio = AState->audio_stream;
    const int video = AState->video_stream;
    if (audio < 0 || video < 0)
        return;
    bool rewind = false;
    const TFirstPackets read = ReadFirstPackets(AState, AReadAhead, rewind);
    const std::vector<int64_t>& starts = read.Starts;
    const int64_t audioStart = starts[audio];
    const int64_t videoStart = starts[video];
    const auto noSync = static_cast<int64_t>(NoSyncThreshold * AV_TIME_BASE);
    if (audioStart == AV_NOPTS_VALUE || videoStart == AV_NOPTS_VALUE ||
        std::llabs(audioStart - videoStart) <= noSync) {
        if (rewind)
            RewindToStart(AState);
        return;
    }
    // Looking at the ends moves the read position.
    ClearReadAhead(AReadAhead);
    const int first = audioStart <= videoStart ? audio : video;
    const int late = first == audio ? video : audio;
    const int64_t firstStart = std::min(audioStart, videoStart);
    const int64_t lateStart = std::max(audioStart, videoStart);

    // The library's seek to the late start may land anywhere past the first
    // stream's last packet (among the late stream's last packets after a
    // long read): the ends read from the start count too.
    const int64_t firstEnd = LaterEnd(
        read.Ends[first], PacketsEnd(AState, first, lateStart, lateStart, FirstEndPackets));
    const bool apart = firstEnd != AV_NOPTS_VALUE && lateStart - firstEnd > noSync &&
                       lateStart - firstEnd > firstEnd - firstStart;
    if (apart) {
        const int64_t shift = lateStart - firstStart;
        AState->stream_shift.assign(ic->nb_streams, 0);
        // The streams that start with the late one go with it.
        for (unsigned i = 0; i < ic->nb_streams; ++i)
            if (starts[i] != AV_NOPTS_VALUE && starts[i] - firstStart > shift / 2)
                AState->stream_shift[i] = std::max<int64_t>(0, InStreamBase(ic->streams[i], shift));
        AState->first_stream = first;
        // The longest stream's content: the library's duration runs to the
        // end of the late stream's stamps (or beyond, from a header).
        const int64_t fileStart = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
        if (ic->duration != AV_NOPTS_VALUE && Sane(fileStart) && Sane(ic->duration)) {
            const int64_t fileEnd = fileStart + ic->duration;
            if (const int64_t lateEnd =
                    PacketsEnd(AState, late, fileEnd, INT64_MAX, LateEndPackets);
                lateEnd != AV_NOPTS_VALUE)
                AState->Duration = std::max(firstEnd, lateEnd - shift) - AState->StartTime;
        }
    }
    RewindToStart(AState);
}

bool StreamsStampedApart(PVideoState AState)
{
    return AState->first_stream >= 0;
}

void ShiftOntoTimeLine(PVideoState AState, AVPacket& APacket)
{
    const auto stream = static_cast<size_t>(APacket.stream_index);
    if (stream >= AState->stream_shift.size())
        return;
    const int64_t shift = AState->stream_shift[stream];
    if (shift == 0)
        return;
    // Stamps too low to be moved are broken: they stay.
    if (APacket.pts != AV_NOPTS_VALUE && APacket.pts > INT64_MIN + shift)
        APacket.pts -= shift;
    if (APacket.dts != AV_NOPTS_VALUE && APacket.dts > INT64_MIN + shift)
        APacket.dts -= shift;
}

int SeekApartStreams(PVideoState AState, int64_t ATarget, int64_t ALowest, int64_t AHighest,
                     int AFlags)
{
    if (!StreamsStampedApart(AState))
        return AVERROR(EINVAL);
    AVFormatContext* ic = AState->ic;
    const int stream = AState->first_stream;
    const AVStream* st = ic->streams[stream];
    const int64_t target = InStreamBase(st, ATarget);
    const int64_t lowest = InStreamBase(st, ALowest);
    const int64_t highest = InStreamBase(st, AHighest);
    const int64_t floor = lowest <= target ? lowest : INT64_MIN;
    int err =
        ffapi::avformat_seek_file(ic, stream, floor, target, std::min(highest, target), AFlags);
    if (err < 0)
        err = ffapi::avformat_seek_file(ic, stream, lowest, target, highest, AFlags);
    if (err < 0)
        err = ffapi::av_seek_frame(ic, stream, target, AFlags | AVSEEK_FLAG_BACKWARD);
    return err;
}

int SeekOnTimeLine(PVideoState AState, int64_t ATarget, int64_t ALowest, int64_t AHighest,
                   int AFlags)
{
    const int err = SeekApartStreams(AState, ATarget, ALowest, AHighest, AFlags);
    if (err >= 0)
        return err;
    return ffapi::avformat_seek_file(AState->ic, -1, ALowest, ATarget, AHighest, AFlags);
}

int SeekAtOrBefore(PVideoState AState, int64_t APlace)
{
    const int err = SeekOnTimeLine(AState, APlace, INT64_MIN, APlace, 0);
    if (err >= 0)
        return err;
    return ffapi::av_seek_frame(AState->ic, -1, APlace, AVSEEK_FLAG_BACKWARD);
}
