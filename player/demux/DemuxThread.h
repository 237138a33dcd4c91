#pragma once
// The demux thread of a playback: opens the input, picks the streams, reads
// packets into the queues, and closes everything again on its way out.

#include "player/VideoState.h"

int DemuxThread(PVideoState AState);
// Posts the player's quit and reopen events for the play thread.
void PushQuitEvent(PVideoState AState);
void PushReopenEvent(PVideoState AState);
