#pragma once
// The FFmpeg entry points, bound at run time by the loader. Call them as
// ffapi::name(...) with the real prototypes; each is null until its library
// is loaded and bound, and null again after it is unloaded. The lists of
// names are in engine/runtime/FFmpegEntries.h.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/avfft.h>
#include <libavcodec/bsf.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/buffer.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/eval.h>
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/runtime/FFmpegEntries.h"

// Some listed entry points are deprecated in 5.1 but still the documented
// form (swr_alloc_set_opts); taking their type must not warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
namespace ffapi {
#define FF_DECLARE_ENTRY(name) extern decltype(&::name) name;
FF_AVCODEC_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
FF_AVDEVICE_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
FF_AVFILTER_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
FF_AVFORMAT_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
FF_AVUTIL_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
FF_SWSCALE_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
FF_SWRESAMPLE_ENTRIES(FF_DECLARE_ENTRY, FF_DECLARE_ENTRY)
#undef FF_DECLARE_ENTRY
}  // namespace ffapi
#pragma GCC diagnostic pop
