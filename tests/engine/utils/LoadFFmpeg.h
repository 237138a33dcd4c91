/*
 * Opens the seven FFmpeg shared libraries by fixed soname, then sets every ffapi function pointer
 * named in the FF_*_ENTRIES lists from the library that owns it. A library that will not open, or
 * a symbol it lacks, throws std::runtime_error with that name. A test program therefore either
 * gets every entry point or stops before using any. The shown code keeps the handles open.
 */
#pragma once
// Binds the FFmpeg entry points for a test program.

#include <dlfcn.h>
#include <stdexcept>
#include <string>

#include "engine/FFmpegApi.h"

inline void LoadFFmpegForTest()
{
    struct Library {
        const char* soname;
        void* handle;
    };
    auto open = [](const char* soname) {
        // RTLD_NOW resolves all symbols at load time, so an incompatible library fails here and
        // not at its first call. RTLD_GLOBAL makes each library's symbols available to those
        // opened after it.
        void* h = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
        if (!h)
            throw std::runtime_error(std::string("cannot load ") + soname);
        return h;
    };
    void* avutil = open("libavutil.so.57");
    void* swresample = open("libswresample.so.4");
    void* swscale = open("libswscale.so.6");
    void* avcodec = open("libavcodec.so.59");
    void* avformat = open("libavformat.so.59");
    void* avfilter = open("libavfilter.so.8");
    void* avdevice = open("libavdevice.so.59");
// BIND makes one lambda per library. It casts dlsym's void* to the exact pointer type of the ffapi
// variable it receives and throws when the name is absent.
#define BIND(lib) [&](auto& ptr, const char* name) { \
        ptr = reinterpret_cast<std::remove_reference_t<decltype(ptr)>>(dlsym(lib, name)); \
        if (!ptr) throw std::runtime_error(std::string("missing ") + name); }
    auto bindUtil = BIND(avutil);
    auto bindRes = BIND(swresample);
    auto bindScale = BIND(swscale);
    auto bindCodec = BIND(avcodec);
    auto bindFormat = BIND(avformat);
    auto bindFilter = BIND(avfilter);
    auto bindDevice = BIND(avdevice);
#undef BIND
#define F_UTIL(n) bindUtil(ffapi::n, #n);
#define F_RES(n) bindRes(ffapi::n, #n);
#define F_SCALE(n) bindScale(ffapi::n, #n);
#define F_CODEC(n) bindCodec(ffapi::n, #n);
#define F_FORMAT(n) bindFormat(ffapi::n, #n);
#define F_FILTER(n) bindFilter(ffapi::n, #n);
#define F_DEVICE(n) bindDevice(ffapi::n, #n);
    // Each entries list is given the same binder for both of its macro arguments. Every entry it
    // lists is therefore looked up in that one library.
    FF_AVUTIL_ENTRIES(F_UTIL, F_UTIL)
    FF_SWRESAMPLE_ENTRIES(F_RES, F_RES)
    FF_SWSCALE_ENTRIES(F_SCALE, F_SCALE)
    FF_AVCODEC_ENTRIES(F_CODEC, F_CODEC)
    FF_AVFORMAT_ENTRIES(F_FORMAT, F_FORMAT)
    FF_AVFILTER_ENTRIES(F_FILTER, F_FILTER)
    FF_AVDEVICE_ENTRIES(F_DEVICE, F_DEVICE)
}
