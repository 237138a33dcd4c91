#pragma once
// The pictures after a seek: which the video decode thread passes over
// before the place the seek shows from, and which it holds back to show.

#include <cstdint>

#include "player/VideoState.h"

struct AVFrame;

// A seek: pictures before the place it shows from are passed over. Only
// the next picture's start tells whether one covers the place (pictures may
// be spaced unevenly), so each picture that starts before it is held (AFrame
// is left blank) until the next comes. The first that starts after the place
// ends the passing over: the held picture, which covers the place, goes out
// first (in AFrame, APts its time) and that one after it. APts in the
// stream's time base: the picture's time, by which it is shown too.
bool PassOverBeforeExactPlace(PVideoState AState, AVFrame* AFrame, int64_t& APts);
// After a flush, a picture the decoder flags as not rebuilt (its references
// lie before the key frame it started from) is passed over until the first
// whole one. Only where the decoder was asked to hand such pictures out.
bool PassOverUnrebuilt(PVideoState AState, AVFrame* AFrame);
// The picture that came after the one a seek showed, waiting to go
// out. False when none waits.
bool TakeNextPicture(PVideoState AState, AVFrame* AFrame, int64_t& APts);
// A picture stamped before the latest one since the flush, by less than a
// break in the stamps (NoSyncThreshold), is dropped: shown, it would take the
// position back, and the picture after it would wait until the clock has
// made up the step. APts in the stream's time base.
bool StampedBehind(PVideoState AState, int64_t APts);
// The input ended before the place a seek shows from: the last
// picture passed over is the one to show. False when none is held.
bool TakeHeldPicture(PVideoState AState, AVFrame* AFrame, int64_t& APts);
