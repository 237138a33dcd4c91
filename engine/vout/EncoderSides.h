#pragma once
// The picture sides an encoder takes: whole chroma samples (even sides for
// 4:2:0 pictures), and the multiples some codecs ask for besides (4 for
// RealVideo 2 and H.263+, 16 for RealVideo 1). A picture of other sides
// (a 371x320 cover, a 161x121 video, a single pixel) is scaled to the sides
// the encoder takes, and its shape kept by the sample aspect.

extern "C" {
#include <libavcodec/codec_id.h>
}

// AWidth and AHeight become the largest sides not above them that ACodec
// takes in pictures of APixFmt, and never less than the least it takes; a
// side not known (0 or less) stays as it is.
void SidesEncoderTakes(AVCodecID ACodec, int APixFmt, int& AWidth, int& AHeight);
