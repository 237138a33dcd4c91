#pragma once
// Entry points bound by name from each run-time library, in binding order.
// F(name) is a function export, V(name) a data export. A subsystem that needs
// another entry point adds it to its library's list; the loader binds every
// name listed here and clears it again on unload.

#define FF_AVCODEC_ENTRIES(F, V) \
    F(avcodec_alloc_context3) \
    F(avcodec_find_decoder) \
    F(avcodec_find_encoder) \
    F(avcodec_find_encoder_by_name) \
    F(avcodec_free_context) \
    F(avcodec_get_class) \
    F(avcodec_open2) \
    F(avcodec_version)

#define FF_AVDEVICE_ENTRIES(F, V) \
    F(avdevice_version)

#define FF_AVFILTER_ENTRIES(F, V) \
    F(avfilter_version)

#define FF_AVFORMAT_ENTRIES(F, V) \
    F(avformat_alloc_context) \
    F(avformat_close_input) \
    F(avformat_find_stream_info) \
    F(avformat_free_context) \
    F(avformat_get_class) \
    F(avformat_open_input) \
    F(avformat_version) \
    F(avio_alloc_context) \
    F(avio_closep) \
    F(avio_context_free) \
    F(avio_flush) \
    F(avio_open2)

#define FF_AVUTIL_ENTRIES(F, V) \
    F(av_dict_free) \
    F(av_dict_get) \
    F(av_dict_set) \
    F(av_expr_parse_and_eval) \
    F(av_free) \
    F(av_freep) \
    F(av_image_fill_arrays) \
    F(av_image_get_buffer_size) \
    F(av_log) \
    F(av_log_set_callback) \
    F(av_malloc) \
    F(av_mallocz) \
    F(av_opt_child_class_iterate) \
    F(av_opt_find) \
    F(av_opt_free) \
    F(av_opt_get) \
    F(av_opt_get_int) \
    F(av_opt_next) \
    F(av_opt_set) \
    F(av_opt_set_defaults) \
    F(av_opt_set_int) \
    F(avutil_version)

#define FF_SWSCALE_ENTRIES(F, V) \
    F(sws_alloc_context) \
    F(sws_freeContext) \
    F(sws_getCachedContext) \
    F(sws_get_class) \
    F(sws_scale) \
    F(swscale_version)

#define FF_SWRESAMPLE_ENTRIES(F, V) \
    F(swresample_version)
