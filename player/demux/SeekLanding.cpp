#include "player/demux/SeekLanding.h"

#include <algorithm>
#include <optional>

#include "engine/runtime/FFmpegApi.h"
#include "player/VideoState.h"
#include "player/demux/SeekBackOff.h"

namespace {

// Pictures read ahead at most while looking for a key frame: a stream whose
// packets carry no key flags is then taken as it comes. Sound and subtitle
// packets do not count, or dense sound tracks would end the look-ahead
// within seconds; all packets together are limited too, for pictures that
// come seldom.
constexpr size_t LandingPictureLimit = 500;
constexpr size_t LandingPacketLimit = 5000;
// Seeks again further back at most this often, the first time by this much,
// then each time by twice as much: small steps find the key frame next
// before the target, where a demuxer lands by decoding stamps just past it.
constexpr int LandingMaxReseeks = 10;
constexpr int64_t LandingFirstStep = 100000;

// The packet's decoding stamp in microseconds; INT64_MAX without a packet or
// a stamp.
int64_t DecodingTime(const AVFormatContext* AContext, const AVPacket* APacket)
{
    if (!APacket || APacket->dts == AV_NOPTS_VALUE)
        return INT64_MAX;
    return ffapi::av_rescale_q(APacket->dts, AContext->streams[APacket->stream_index]->time_base,
                               AV_TIME_BASE_Q);
}

// In an MPEG program or transport stream a key frame read first after a
// seek may lack its time stamp: its decoding stamp is then a guess, which
// may lie before the target while its picture lies after, and the pictures
// that follow are timed by guesses too.
bool Unstamped(const AVFormatContext* AContext, const AVPacket* AKey)
{
    return AKey && AKey->pts == AV_NOPTS_VALUE && (AContext->iformat->flags & AVFMT_TS_DISCONT);
}

// The time the video stream starts at (microseconds), else the file's;
// AV_NOPTS_VALUE when neither is known.
int64_t VideoStartTime(PVideoState AState)
{
    const AVFormatContext* ic = AState->ic;
    const AVStream* stream = ic->streams[AState->video_stream];
    if (stream->start_time == AV_NOPTS_VALUE)
        return ic->start_time;
    return ffapi::av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
}

// The time of the first picture read ahead (microseconds): where the demuxer
// put the read position; INT64_MAX without one.
int64_t FirstPictureTime(PVideoState AState, const TReadAhead& AReadAhead)
{
    for (size_t i = 0; i < AReadAhead.Count; ++i) {
        const AVPacket& packet = *AReadAhead.Packets[i];
        if (packet.stream_index != AState->video_stream)
            continue;
        const int64_t time = PacketTime(AState->ic, packet);
        return time == AV_NOPTS_VALUE ? INT64_MAX : time;
    }
    return INT64_MAX;
}

// Reads ahead up to the first video key frame; its index in the read-ahead,
// or -1 when the input ended, failed or gave none within the limit.
long ReadToKeyFrame(PVideoState AState, TReadAhead& AReadAhead)
{
    size_t pictures = 0;
    while (pictures < LandingPictureLimit && AReadAhead.Count < LandingPacketLimit) {
        const AVPacket* packet = ReadPacketAhead(AState, AReadAhead);
        if (!packet)
            return -1;
        if (packet->stream_index != AState->video_stream)
            continue;
        if (packet->flags & AV_PKT_FLAG_KEY)
            return static_cast<long>(AReadAhead.Count - 1);
        ++pictures;
    }
    return -1;
}

// The packet at AIndex of the read-ahead, reading on to it; null when the
// input ended or failed before it, or the playback is being closed.
const AVPacket* PacketAt(PVideoState AState, TReadAhead& AReadAhead, size_t AIndex)
{
    while (AReadAhead.Count <= AIndex)
        if (!ReadPacketAhead(AState, AReadAhead))
            return nullptr;
    return AReadAhead.Packets[AIndex].get();
}

// The time of the key frame at AKey of the read-ahead (microseconds). A raw
// MPEG video stream gives its B-pictures their decoding stamps as time
// stamps, a picture late, and its reference pictures none: a key frame
// decoded before B-pictures is shown after them, at the latest of their
// stamps, not at its decoding stamp. Reads on as far as that takes.
int64_t KeyFrameTime(PVideoState AState, TReadAhead& AReadAhead, size_t AKey)
{
    const AVFormatContext* ic = AState->ic;
    int64_t time = PacketTime(ic, *AReadAhead.Packets[AKey]);
    if (AReadAhead.Packets[AKey]->pts != AV_NOPTS_VALUE || time == AV_NOPTS_VALUE)
        return time;
    for (size_t i = AKey + 1; i < LandingPacketLimit; ++i) {
        const AVPacket* packet = PacketAt(AState, AReadAhead, i);
        if (!packet)
            break;
        if (packet->stream_index != AState->video_stream)
            continue;
        if (packet->pts == AV_NOPTS_VALUE || packet->pts != packet->dts)
            break;
        time = std::max(time, PacketTime(ic, *packet));
    }
    return time;
}

// From the key frame at AKey, at or before ATarget, reads on while the
// pictures' decoding stamps reach no further than the target: a demuxer may
// land a key frame or more early. The index of the last key frame at or
// before the target in the read-ahead.
long ReadToLastKeyFrame(PVideoState AState, TReadAhead& AReadAhead, long AKey, int64_t ATarget)
{
    const AVFormatContext* ic = AState->ic;
    size_t pictures = 0;
    for (size_t i = static_cast<size_t>(AKey) + 1;
         pictures < LandingPictureLimit && i < LandingPacketLimit; ++i) {
        const AVPacket* packet = PacketAt(AState, AReadAhead, i);
        if (!packet)
            break;
        if (packet->stream_index != AState->video_stream)
            continue;
        const int64_t decoding = DecodingTime(ic, packet);
        if (decoding != INT64_MAX && decoding > ATarget)
            break;
        ++pictures;
        if (!(packet->flags & AV_PKT_FLAG_KEY) || Unstamped(ic, packet))
            continue;
        const int64_t time = KeyFrameTime(AState, AReadAhead, i);
        if (time != AV_NOPTS_VALUE && time <= ATarget)
            AKey = static_cast<long>(i);
    }
    return AKey;
}

// Drops the video packets before the key frame at AKey.
void DropPicturesBefore(PVideoState AState, TReadAhead& AReadAhead, size_t AKey)
{
    size_t kept = 0;
    for (size_t i = 0; i < AReadAhead.Count; ++i) {
        if (i < AKey && AReadAhead.Packets[i]->stream_index == AState->video_stream) {
            ffapi::av_packet_unref(AReadAhead.Packets[i].get());
            continue;
        }
        std::swap(AReadAhead.Packets[kept++], AReadAhead.Packets[i]);
    }
    AReadAhead.Count = kept;
}

// Settles on the key frame at AKey (-1: none, past the last one), of time
// ATime: the video packets before it go. Its time, AV_NOPTS_VALUE without one.
int64_t SettleOn(PVideoState AState, TReadAhead& AReadAhead, long AKey, int64_t ATime)
{
    if (AKey < 0)
        return AV_NOPTS_VALUE;
    DropPicturesBefore(AState, AReadAhead, static_cast<size_t>(AKey));
    return ATime;
}

}  // namespace

// A demuxer may refuse every place before the first entry of its index,
// which may lie past the first key frame (an FLV that repeats its decoder
// set-up after it): the first packet is found by bytes.
bool SeekToFirstPacket(AVFormatContext* AContext)
{
    return !(AContext->iformat->flags & AVFMT_NO_BYTE_SEEK) &&
           ffapi::avformat_seek_file(AContext, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0;
}

namespace {

// The first video key frame read ahead after a seek.
struct TLandedKey {
    // Its index in the read-ahead; -1 when the input ended before any key
    // frame: the last one lies before.
    long Index = -1;
    const AVPacket* Packet = nullptr;  // null with Index -1
    int64_t Time = INT64_MAX;          // microseconds; INT64_MAX with Index -1
};

// Reads ahead to the first video key frame; none when the input failed or
// gave none within the limit. A demuxer may also put the read position at
// the end on a seek it cannot carry out (before the first key frame an edit
// list uses): that lands past the last key frame.
std::optional<TLandedKey> LandOnKeyFrame(PVideoState AState, TReadAhead& AReadAhead)
{
    const long key = ReadToKeyFrame(AState, AReadAhead);
    if (key >= 0)
        return TLandedKey{key, AReadAhead.Packets[key].get(),
                          KeyFrameTime(AState, AReadAhead, static_cast<size_t>(key))};
    if (AReadAhead.PendingError == AVERROR_EOF)
        return TLandedKey{};
    return std::nullopt;
}

// Whether the key frame lies at or before the target. One without its time
// stamp does not: it is read again from further back, where it has its stamp.
bool AtOrBeforeTarget(PVideoState AState, const TLandedKey& AKey, int64_t ATarget)
{
    return AKey.Time != AV_NOPTS_VALUE && AKey.Time <= ATarget &&
           !Unstamped(AState->ic, AKey.Packet);
}

// From a key frame at or before the target: settles on the last one there.
int64_t SettleOnLastKeyFrame(PVideoState AState, TReadAhead& AReadAhead, const TLandedKey& AKey,
                             int64_t ATarget)
{
    const long last = ReadToLastKeyFrame(AState, AReadAhead, AKey.Index, ATarget);
    return SettleOn(AState, AReadAhead, last,
                    KeyFrameTime(AState, AReadAhead, static_cast<size_t>(last)));
}

// Whether a step further back may find a better key frame. Not from a key
// frame without a time, nor once the steps have run out; nor when read from
// the video stream's first picture, the key frame found is its first (a seek
// before the file's start may still land past that picture, where the
// demuxer seeks by decoding stamps).
bool WorthSteppingBack(PVideoState AState, const TReadAhead& AReadAhead, const TLandedKey& AKey,
                       const TSeekBackOff& ABackOff)
{
    const int64_t start = AState->ic.load()->start_time;
    const bool fromTheFirstPicture = start != AV_NOPTS_VALUE && ABackOff.Place() < start &&
                                     AKey.Packet &&
                                     FirstPictureTime(AState, AReadAhead) <= VideoStartTime(AState);
    return AKey.Time != AV_NOPTS_VALUE && !fromTheFirstPicture && ABackOff.CanStepBack();
}

// Where the next step back is taken from, given the one before
// (AReference): landed after the target, or on a guess, further back, also
// before the key frame's decoding stamp, by which some demuxers seek (the
// pictures that lead a key frame in time depend on the one before). With no
// key frame from the first picture read to past the target, the one before
// the target lies before that picture (a demuxer's index may list pictures
// the library takes for no key frames).
int64_t StepBackReference(PVideoState AState, const TReadAhead& AReadAhead, const TLandedKey& AKey,
                          int64_t ATarget, int64_t AReference)
{
    int64_t reference = std::min({AReference, AKey.Time, DecodingTime(AState->ic, AKey.Packet)});
    if (AKey.Time > ATarget)
        reference = std::min(reference, FirstPictureTime(AState, AReadAhead));
    return reference;
}

// Seeks again by the back-off from AReference, never before ALowest; a
// place before the file's start that the demuxer refuses is read from its
// first packet. False when no place was accepted.
bool SeekFurtherBack(PVideoState AState, TSeekBackOff& ABackOff, int64_t AReference,
                     int64_t ALowest, int AFlags)
{
    AVFormatContext* ic = AState->ic;
    const int64_t start = ic->start_time;
    return ABackOff.StepBack(AReference, [&](int64_t AFrom) {
        return ffapi::avformat_seek_file(ic, -1, ALowest, AFrom, AFrom, AFlags) >= 0 ||
               ffapi::av_seek_frame(ic, -1, AFrom, AFlags | AVSEEK_FLAG_BACKWARD) >= 0 ||
               (start != AV_NOPTS_VALUE && AFrom < start && SeekToFirstPacket(ic));
    });
}

}  // namespace

int64_t SettleOnKeyFrame(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget,
                         int64_t ALowest, int AFlags)
{
    TSeekBackOff backOff(LandingFirstStep, LandingMaxReseeks, ALowest, ATarget);
    int64_t reference = ATarget;
    for (;;) {
        const std::optional<TLandedKey> key = LandOnKeyFrame(AState, AReadAhead);
        if (!key)
            return AV_NOPTS_VALUE;
        if (AtOrBeforeTarget(AState, *key, ATarget))
            return SettleOnLastKeyFrame(AState, AReadAhead, *key, ATarget);
        if (!WorthSteppingBack(AState, AReadAhead, *key, backOff))
            return SettleOn(AState, AReadAhead, key->Index, key->Time);
        reference = StepBackReference(AState, AReadAhead, *key, ATarget, reference);
        // No place accepted: the read position is past the packets read
        // ahead, and they stay.
        if (!SeekFurtherBack(AState, backOff, reference, ALowest, AFlags))
            return SettleOn(AState, AReadAhead, key->Index, key->Time);
        ClearReadAhead(AReadAhead);
    }
}
