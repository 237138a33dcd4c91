#pragma once
// A decoded picture made ready for the video encoder: crop bands cut off and
// the picture rescaled into the output stream's own picture.

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/common/MediaOwners.h"
#include "engine/vout/VideoOutputGeometry.h"

// Cuts the bands off APicture in place (its data pointers and size move, no
// pixel is copied); false when the bands do not fit the picture.
bool CropPicture(AVFrame* APicture, const TCropBands& ABands);

// Scales rows 0 .. ASourceHeight of ASource into ATarget (allocated in the
// encoder's size and format). ATarget's buffers are first made its own, so a
// picture that an encoder still holds (B-frames, look-ahead) is never
// overwritten. sws_scale's result, or a negative error.
int ScaleIntoPicture(SwsContext* AContext, const AVFrame* ASource, int ASourceHeight,
                     AVFrame* ATarget);

// The picture rescaled pictures go into, of the encoder's size and format;
// null when it cannot be had.
TAVFramePtr NewScaledPicture(int APixFmt, int AWidth, int AHeight);
