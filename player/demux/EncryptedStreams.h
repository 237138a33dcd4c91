#pragma once
// Sound or pictures encrypted with a key the file does not hold (CENC or
// PIFF tracks of MP4) would play as black, garbage or silence: such a file
// is not played.

#include "player/VideoState.h"
#include "player/demux/SeekLanding.h"

// Reads ahead from the start (the packets stay in AReadAhead for the read
// loop) until the open sound and picture streams have each given a packet,
// at most EncryptionLookPackets packets. True when a packet of either is
// encrypted.
bool PlayedStreamEncrypted(PVideoState AState, TSeekLanding& AReadAhead);
