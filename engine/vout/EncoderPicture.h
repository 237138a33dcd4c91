#pragma once
// The stamps a picture carries into the video encoder: field order, quality,
// picture type and time.

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>

struct TEncoderPictureStamp {
    int CodecFlags = 0;           // the encoder's flags (interlaced DCT / ME)
    int TopFieldFirst = -1;       // asked for; -1: the decoded picture's
    bool SameQuality = false;     // keep the input's quality
    float InputQuality = 0;       // the quality of the input's decoded pictures
    int OutputQuality = 0;        // the encoder's global quality (lambda)
    bool FreePictureType = true;  // no motion-estimation threshold: the encoder chooses the type
};

// Stamps APicture (the picture to encode, possibly the decoded one itself)
// for time APts in encoder ticks: interlacing from ADecoded, the field order
// for interlaced coding, the rounded quality (a fixed quantiser is honoured
// only when the picture carries it) and the picture type.
void StampEncoderPicture(AVFrame* APicture, const AVFrame* ADecoded,
                         const TEncoderPictureStamp& AStamp, int64_t APts);
