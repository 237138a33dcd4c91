#pragma once
// Entry points bound by name from each run-time library, in binding order.
// F(name) is a function export, V(name) a data export. A subsystem that needs
// another entry point adds it to its library's list; the loader binds every
// name listed here and clears it again on unload.

#define FF_AVCODEC_ENTRIES(F, V) \
    F(avcodec_version)

#define FF_AVDEVICE_ENTRIES(F, V) \
    F(avdevice_version)

#define FF_AVFILTER_ENTRIES(F, V) \
    F(avfilter_version)

#define FF_AVFORMAT_ENTRIES(F, V) \
    F(avformat_close_input) \
    F(avformat_free_context) \
    F(avformat_version) \
    F(avio_closep)

#define FF_AVUTIL_ENTRIES(F, V) \
    F(avutil_version)

#define FF_SWSCALE_ENTRIES(F, V) \
    F(swscale_version)

#define FF_SWRESAMPLE_ENTRIES(F, V) \
    F(swresample_version)
