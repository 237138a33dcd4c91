#pragma once
// Packets encrypted with a key the file does not hold (CENC or PIFF tracks
// of MP4): the demuxer hands them out as they are stored, with what would
// decrypt them beside, and their decoders give black or garbage.

struct AVPacket;

// True when the demuxer marked the packet as encrypted.
bool PacketEncrypted(const AVPacket& packet);
