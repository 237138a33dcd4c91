/*
 * Decides whether the played sound or picture stream is encrypted: first from the stream indices
 * the Matroska header lists, then from the packets at the start of the input, which are read ahead
 * and left in the read-ahead for the read loop.
 */
#include "player/demux/EncryptedStreams.h"

#include <algorithm>
#include <array>

#include "engine/common/EncryptedPackets.h"
#include "engine/common/MatroskaEncryption.h"

namespace {

// Packets looked at, at most: a file may store one stream's packets long
// before the other's.
constexpr size_t EncryptionLookPackets = 64;

}  // namespace

bool PlayedStreamEncrypted(PVideoState AState, const std::string& AAVName, TReadAhead& AReadAhead)
{
    const std::array<int, 2> played{AState->audio_stream, AState->video_stream};
    const std::vector<int> encrypted = MatroskaEncryptedStreams(AState->ic, AAVName);
    for (const int stream : played)
        if (stream >= 0 && std::find(encrypted.begin(), encrypted.end(), stream) != encrypted.end())
            return true;
    // A stream that is not played (index below 0) counts as seen already, so the look ends once
    // each played stream has given one packet.
    std::array<bool, 2> seen{played[0] < 0, played[1] < 0};
    for (size_t i = 0; i < EncryptionLookPackets && !(seen[0] && seen[1]); ++i) {
        const AVPacket* packet = i < AReadAhead.Count ? AReadAhead.Packets[i].get()
                                                      : ReadPacketAhead(AState, AReadAhead);
        if (!packet)
            break;
        for (size_t k = 0; k < played.size(); ++k)
            if (packet->stream_index == played[k]) {
                if (PacketEncrypted(*packet))
                    return true;
                seen[k] = true;
            }
    }
    return false;
}
