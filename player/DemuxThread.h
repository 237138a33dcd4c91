#pragma once
// The demux thread of a playback: opens the input, picks the streams, reads
// packets into the queues, and closes everything again on its way out.

#include "player/VideoState.h"

int DemuxThread(PVideoState AState);
// Posts the player's quit and reopen events for the play thread.
void PushQuitEvent(PVideoState AState);
void PushReopenEvent(PVideoState AState);

// Opens the stream AStreamIndex of the input for playback: its packet queue
// is made live and gets the flush packet first. 0 on success, -1 otherwise.
int OpenStreamDecoder(PVideoState AState, int AStreamIndex);
// Ends the stream's queue and forgets the stream.
void CloseStreamDecoder(PVideoState AState, int AStreamIndex);
