/*
 * Defines the storage for every FFmpeg entry point that FFmpegApi.h declares, each starting as
 * null, and builds one TLibraryBinding per library from the same entry lists. The loader calls a
 * unit's Fixup with an open module handle to look up each listed name, raising on a missing one.
 * It calls Unfix to reset them all to null, and Version to read the library's version entry point,
 * whose value >> 16 it compares with the headers' major number. Version calls through a pointer
 * that Fixup binds, so it can run only after Fixup has succeeded.
 */
#include "engine/runtime/FFmpegApi.h"

#include "engine/runtime/FFmpegLoader.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
namespace ffapi {
// decltype(&::name) gives each variable the exact pointer type of the FFmpeg function or variable,
// so calls through ffapi::name are checked against the real prototype.
#define FF_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
// Each list takes one macro for functions and one for variables; here both just define a null
// pointer, while Fixup passes MORVIK_BIND_FUNCTION and MORVIK_BIND_VARIABLE separately.
FF_AVCODEC_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
FF_AVDEVICE_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
FF_AVFILTER_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
FF_AVFORMAT_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
FF_AVUTIL_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
FF_SWSCALE_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
FF_SWRESAMPLE_ENTRIES(FF_DEFINE_ENTRY, FF_DEFINE_ENTRY)
#undef FF_DEFINE_ENTRY

// One binding unit per library: its list, and the version entry point whose
// major number (value >> 16) must match the headers we were built with.
#define FF_BINDING_UNIT(Unit, ENTRIES, versionEntry)                                               \
    static void Fixup##Unit(const std::string& libName, void* handle)                              \
    {                                                                                              \
        ENTRIES(MORVIK_BIND_FUNCTION, MORVIK_BIND_VARIABLE)                                        \
    }                                                                                              \
    static void Unfix##Unit()                                                                      \
    {                                                                                              \
        ENTRIES(MORVIK_CLEAR_ENTRY, MORVIK_CLEAR_ENTRY)                                            \
    }                                                                                              \
    static unsigned Version##Unit()                                                                \
    {                                                                                              \
        return versionEntry();                                                                     \
    }                                                                                              \
    const TLibraryBinding Unit##Binding{Fixup##Unit, Unfix##Unit, Version##Unit};

FF_BINDING_UNIT(AVCodec, FF_AVCODEC_ENTRIES, avcodec_version)
FF_BINDING_UNIT(AVDevice, FF_AVDEVICE_ENTRIES, avdevice_version)
FF_BINDING_UNIT(AVFilter, FF_AVFILTER_ENTRIES, avfilter_version)
FF_BINDING_UNIT(AVFormat, FF_AVFORMAT_ENTRIES, avformat_version)
FF_BINDING_UNIT(AVUtil, FF_AVUTIL_ENTRIES, avutil_version)
FF_BINDING_UNIT(SWScale, FF_SWSCALE_ENTRIES, swscale_version)
FF_BINDING_UNIT(SWResample, FF_SWRESAMPLE_ENTRIES, swresample_version)
#undef FF_BINDING_UNIT
}  // namespace ffapi
#pragma GCC diagnostic pop
