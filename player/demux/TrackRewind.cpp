#include "player/demux/TrackRewind.h"

#include "player/demux/StreamTimeLines.h"

namespace {

bool HandedOnBefore(const TTrackRewind& ARewind, const AVPacket& APacket)
{
    if (APacket.pos >= 0)
        return ARewind.LastPos >= 0 && APacket.pos <= ARewind.LastPos;
    const size_t stream = static_cast<size_t>(APacket.stream_index);
    return APacket.dts != AV_NOPTS_VALUE && stream < ARewind.LastDts.size() &&
           ARewind.LastDts[stream] != AV_NOPTS_VALUE && APacket.dts <= ARewind.LastDts[stream];
}

}  // namespace

void NoteReadPacket(TTrackRewind& ARewind, const AVPacket& APacket)
{
    if (ARewind.Active)
        return;
    if (APacket.pos >= 0)
        ARewind.LastPos = APacket.pos;
    const size_t stream = static_cast<size_t>(APacket.stream_index);
    // Streams may appear while the input is read.
    if (stream >= ARewind.LastDts.size())
        ARewind.LastDts.resize(stream + 1, AV_NOPTS_VALUE);
    ARewind.LastDts[stream] = APacket.dts;
}

bool RewindForTrack(PVideoState AState, TReadAhead& AReadAhead, TTrackRewind& ARewind,
                    int32_t ATrack, double APlace)
{
    const int64_t place = static_cast<int64_t>(APlace * AV_TIME_BASE);
    if (SeekAtOrBefore(AState, place) < 0)
        return false;
    // What was read ahead and not handed on yet comes again.
    ClearReadAhead(AReadAhead);
    AReadAhead.AudioSkipUntil = place;
    AState->Sound.PlaceAt(place);
    AState->ReachEOF = 0;
    ARewind.Active = true;
    ARewind.Track = ATrack;
    return true;
}

bool ReadBeforeRewind(TTrackRewind& ARewind, const AVPacket& APacket)
{
    if (!ARewind.Active)
        return false;
    if (APacket.stream_index == ARewind.Track) {
        // Only a position tells where the new track stands against what was
        // read before: it was not read then.
        if (APacket.pos >= 0 && !HandedOnBefore(ARewind, APacket))
            ARewind.Active = false;
        return false;
    }
    if (HandedOnBefore(ARewind, APacket))
        return true;
    // Reading is back where it stood before the rewind.
    ARewind.Active = false;
    return false;
}
