#pragma once
// Sound or pictures encrypted with a key the file does not hold (CENC or
// PIFF tracks of MP4, Matroska's own encryption of a track) would play as
// black, garbage or silence: such a file is not played.

#include <string>

#include "player/VideoState.h"
#include "player/demux/ReadAhead.h"

// True when the open sound or picture stream is encrypted: as the file's
// header says (Matroska, read again from AAVName), or as its packets do,
// read ahead from the start (the packets stay in AReadAhead for the read
// loop) until each stream has given one, at most EncryptionLookPackets
// packets.
bool PlayedStreamEncrypted(PVideoState AState, const std::string& AAVName, TReadAhead& AReadAhead);
