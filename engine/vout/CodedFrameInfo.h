#pragma once
// What is known of the last picture an output stream coded: key flag,
// quality, picture type and the squared error per plane. Encoders tell it with
// each packet (its flags and its quality side data); the progress report, the
// statistics file and the hooks read it from the output stream's record.

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <cstdint>

struct TCodedFrameInfo {
    static constexpr int MaxPlanes = 4;

    bool KeyFrame = false;
    int Quality = 0;   // lambda: quantiser x FF_QP2LAMBDA
    int PictType = 0;  // AVPictureType; 0 when not told
    int ErrorCount = 0;
    uint64_t Error[MaxPlanes] = {};  // sum of squared errors per plane (PSNR)
    int64_t Pts = AV_NOPTS_VALUE;    // in the encoder's time base
};

// The record of an encoded packet. Side data shorter than its own counts is
// read only as far as it goes.
void ReadCodedFrameInfo(TCodedFrameInfo& AInfo, const AVPacket& APacket);

// The record of a copied packet: defaults but for the key flag.
void SetCopiedFrameInfo(TCodedFrameInfo& AInfo, bool AKeyFrame);

// The picture type as one letter ('I', 'P', 'B'...; '?' when not told).
char CodedPictureTypeChar(const TCodedFrameInfo& AInfo);

// The encoder's quantiser of the picture (quality / FF_QP2LAMBDA).
float CodedQuantiser(const TCodedFrameInfo& AInfo);
