#include "player/demux/PastLastPicture.h"

#include <utility>

#include "engine/runtime/FFmpegApi.h"
#include "player/VideoState.h"

namespace {

// Packets read at most past a target that no picture read so far lasts
// past, to find whether one follows: sound that outlasts the pictures by
// minutes.
constexpr size_t PastPicturesPacketLimit = 25000;
// Packets the read-ahead holds at most before it reaches such a target;
// then the sound stream puts the read position there.
constexpr size_t PastPicturesReadAheadLimit = 25000;

// Whether APacket is a picture that lasts past ATarget (microseconds), or
// one without a time, which may.
bool PictureLastsPast(PVideoState AState, const AVPacket& APacket, int64_t ATarget)
{
    if (APacket.stream_index != AState->video_stream)
        return false;
    const int64_t time = PacketTime(AState->ic, APacket);
    if (time == AV_NOPTS_VALUE)
        return true;
    // The picture lasts its packet's duration, else the stream's rate.
    const int64_t length =
        APacket.duration > 0
            ? ffapi::av_rescale_q(APacket.duration,
                                  AState->ic.load()->streams[APacket.stream_index]->time_base,
                                  AV_TIME_BASE_Q)
            : static_cast<int64_t>(AState->video_frame_duration * AV_TIME_BASE);
    return time + length > ATarget;
}

// Puts the read position where the sound stream has ATarget (microseconds).
bool PlaceBySound(PVideoState AState, int64_t ATarget, int AFlags)
{
    AVFormatContext* ic = AState->ic;
    const int sound = AState->audio_stream;
    const int64_t place =
        ffapi::av_rescale_q(ATarget, AV_TIME_BASE_Q, ic->streams[sound]->time_base);
    return ffapi::avformat_seek_file(ic, sound, INT64_MIN, place, place,
                                     AFlags & ~AVSEEK_FLAG_ANY) >= 0;
}

// Whether only sound follows ATarget, read from the sound's place for it
// (up to PastPicturesPacketLimit packets; then not). The packets read go:
// a demuxer may hand out pictures stored before the place again.
bool SoundOnlyFromTarget(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget, int AFlags)
{
    if (!PlaceBySound(AState, ATarget, AFlags))
        return false;
    for (size_t read = 0; read < PastPicturesPacketLimit; ++read) {
        const AVPacket* packet = ReadPacketAhead(AState, AReadAhead);
        if (!packet)
            return AReadAhead.PendingError == AVERROR_EOF;
        const bool lastsPast = PictureLastsPast(AState, *packet, ATarget);
        ffapi::av_packet_unref(AReadAhead.Packets[--AReadAhead.Count].get());
        if (lastsPast)
            return false;
    }
    return false;
}

}  // namespace

TPastPictures PastLastPicture(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget,
                              int AFlags)
{
    for (size_t i = AReadAhead.Next; i < AReadAhead.Count; ++i)
        if (PictureLastsPast(AState, *AReadAhead.Packets[i], ATarget))
            return TPastPictures::No;
    // Reads on while nothing but sound comes, to the end of the input; the
    // limit counts from the first packet that reaches the target.
    size_t pastTarget = 0;
    while (AReadAhead.PendingError == 0 && pastTarget < PastPicturesPacketLimit) {
        if (pastTarget == 0 && AReadAhead.Count >= PastPicturesReadAheadLimit)
            return SoundOnlyFromTarget(AState, AReadAhead, ATarget, AFlags) ? TPastPictures::Yes
                                                                            : TPastPictures::Moved;
        const AVPacket* packet = ReadPacketAhead(AState, AReadAhead);
        if (!packet)
            break;
        if (PictureLastsPast(AState, *packet, ATarget))
            return TPastPictures::No;
        const int64_t time = PacketTime(AState->ic, *packet);
        if (pastTarget > 0 || (time != AV_NOPTS_VALUE && time >= ATarget))
            ++pastTarget;
    }
    return AReadAhead.PendingError == AVERROR_EOF ? TPastPictures::Yes : TPastPictures::No;
}

bool LandPastLastPicture(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget, int AFlags)
{
    if (!PlaceBySound(AState, ATarget, AFlags))
        return false;
    size_t kept = AReadAhead.Next;
    for (size_t i = AReadAhead.Next; i < AReadAhead.Count; ++i) {
        if (AReadAhead.Packets[i]->stream_index != AState->video_stream) {
            ffapi::av_packet_unref(AReadAhead.Packets[i].get());
            continue;
        }
        std::swap(AReadAhead.Packets[kept++], AReadAhead.Packets[i]);
    }
    AReadAhead.Count = kept;
    AReadAhead.PendingError = 0;
    AReadAhead.EndPictures = true;
    AReadAhead.PicturesOver = true;
    return true;
}
