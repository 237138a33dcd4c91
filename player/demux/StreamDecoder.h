#pragma once
// Opening and closing the decoder of one stream of a playback, with what
// consumes it: the sound device for audio; the packet queue for video and
// subtitles, whose decode threads join with the picture and subtitle queues.

#include "player/VideoState.h"

// 0 on success, -1 otherwise (index outside the input, no decoder, no sound
// device). Runs on the demux thread.
int OpenStreamDecoder(PVideoState AState, int AStreamIndex);
// Stops the stream's consumer, ends its queue and frees its decoder. Does
// nothing for an index outside the input. Runs on the demux thread.
void CloseStreamDecoder(PVideoState AState, int AStreamIndex);
