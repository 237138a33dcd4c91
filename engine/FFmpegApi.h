#pragma once
// The FFmpeg entry points, bound at run time. Call them as ffapi::name(...);
// each is null until its library is loaded and bound.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/eval.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/FFmpegEntries.h"

namespace ffapi {
#define FF_DECLARE_FUNCTION(name) extern decltype(&::name) name;
#define FF_DECLARE_VARIABLE(name) extern decltype(&::name) name;
FF_AVCODEC_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
FF_AVDEVICE_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
FF_AVFILTER_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
FF_AVFORMAT_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
FF_AVUTIL_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
FF_SWSCALE_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
FF_SWRESAMPLE_ENTRIES(FF_DECLARE_FUNCTION, FF_DECLARE_VARIABLE)
#undef FF_DECLARE_FUNCTION
#undef FF_DECLARE_VARIABLE
}  // namespace ffapi
