#pragma once
// A sound track switched in while the file plays starts where the playback
// is. The demux thread has read ahead of it, past the new track's packets of
// that stretch: it seeks back to the playback's place and reads that stretch
// again for the new track, passing over the packets of the other streams
// that it had queued before.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
}

#include "player/VideoState.h"
#include "player/demux/ReadAhead.h"

struct TTrackRewind {
    // The last packet handed on before the rewind: its byte position in the
    // file, and each stream's last decoding stamp (for packets without a
    // position). Kept up to date by NoteReadPacket.
    int64_t LastPos = -1;
    std::vector<int64_t> LastDts;
    // Reading again what was read before; the new track's index.
    bool Active = false;
    int32_t Track = -1;
};

// Notes a packet the read loop hands on.
void NoteReadPacket(TTrackRewind& ARewind, const AVPacket& APacket);

// The read loop has switched the sound to track ATrack while the playback
// stood at APlace (seconds of stream time): seeks back to it. The new
// track's packets before the place are dropped, and its clock tells the
// place until its sound comes. False when the input cannot seek back (the
// new track then starts where reading stands).
bool RewindForTrack(PVideoState AState, TReadAhead& AReadAhead, TTrackRewind& ARewind,
                    int32_t ATrack, double APlace);

// True for a packet read again after a rewind that was handed on before (of
// a stream other than the new track): it is passed over.
bool ReadBeforeRewind(TTrackRewind& ARewind, const AVPacket& APacket);
