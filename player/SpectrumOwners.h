#pragma once
// Owners of the spectrum display's transform and its sample buffer.

#include <memory>

extern "C" {
#include <libavcodec/avfft.h>
}

#include "engine/runtime/FFmpegApi.h"

struct TPlayerRdftDeleter {
    void operator()(RDFTContext* p) const { ffapi::av_rdft_end(p); }
};
struct TPlayerSampleBufferDeleter {
    void operator()(FFTSample* p) const { ffapi::av_free(p); }
};

using TPlayerRdftPtr = std::unique_ptr<RDFTContext, TPlayerRdftDeleter>;
using TPlayerSampleBufferPtr = std::unique_ptr<FFTSample, TPlayerSampleBufferDeleter>;
