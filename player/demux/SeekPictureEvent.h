#pragma once
// The picture event (FPictEvent) of a seek: a waiting seek and the pause
// toggle wait for the first picture of the new position. Pictures that the
// decoder still hands out from before the seek's flush must not count, so
// the event is reset and set under pictq_mutex, together with seek_flushed.

#include "player/VideoState.h"

// The demux thread carries out a seek: no picture counts until the decoder
// has taken the seek's flush packet.
void ExpectSeekPicture(PVideoState AState);
// The video decode thread queued a picture, or knows that none will come
// (the input ended): sets the event when the picture is of the current
// position. With AThreadEnds the thread stops, and every later wait is
// released at once.
void SignalSeekPicture(PVideoState AState, bool AThreadEnds = false);
