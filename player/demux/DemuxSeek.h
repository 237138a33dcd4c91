#pragma once
// Seeks of the demux thread: how a seek request is carried out, and the
// queues started afresh where it lands.

#include <string>

#include "player/VideoState.h"

struct TSeekLanding;

// Carries out the pending seek request; the queues of the open streams
// start afresh with the flush packet when it succeeds.
void CarryOutSeek(PVideoState AState, TPlayerCore* APlayer, const std::string& AName,
                  TSeekLanding& ALanding);
// Answers a seek that can no longer be carried out (the input failed), so
// that a caller waiting for it goes on.
void RefuseSeek(PVideoState AState, TPlayerCore* APlayer);
