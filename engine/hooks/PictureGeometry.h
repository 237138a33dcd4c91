#pragma once
// The shape of the pictures a stage hands on: each stage states it once,
// where it is set up, and the next stage takes it from there.

extern "C" {
#include <libavutil/rational.h>
}

struct TPictureGeometry {
    int Width = 0;
    int Height = 0;
    AVRational SampleAspect{0, 1};  // 0: not known
    int PixFmt = -1;
};
