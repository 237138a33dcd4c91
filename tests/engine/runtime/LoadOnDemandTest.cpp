// The media libraries enter the process only when they are loaded, and then
// every listed entry point is bound.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/CRuntimeApi.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/SDLApi.h"

namespace {

std::string MappedFiles()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

}  // namespace

TEST(LoadOnDemand, NoMediaLibraryBeforeTheFirstLoadThenEveryEntryPointBound)
{
    // A snapshot of the mapped files before any load; none of the media libraries may appear in
    // it.
    const std::string before = MappedFiles();
    for (const char* name : {"libavcodec", "libavformat", "libavfilter", "libavutil", "libavdevice",
                             "libswscale", "libswresample", "libpostproc", "libSDL"})
        EXPECT_EQ(before.find(name), std::string::npos) << name << " mapped before loading";

    TFFmpegLoader loader;
    // The player libraries plus avDevice, so every entry list checked below belongs to a loaded
    // library.
    const TLibraries everything = PlayerLibraries + TLibraries{avDevice};
    ASSERT_TRUE(loader.Load(everything)) << loader.LastErrMsg();
    EXPECT_TRUE(loader.Loaded(everything));
    EXPECT_NE(MappedFiles().find("libavcodec.so.59"), std::string::npos);

    std::string unbound;
// Each macro appends the name of any pointer that is still null, so one failure lists every
// unbound entry.
#define EXPECT_BOUND(ns, name)                                                                     \
    if (ns::name == nullptr)                                                                       \
        unbound += " " #name;
#define EXPECT_FF_BOUND(name) EXPECT_BOUND(ffapi, name)
#define EXPECT_SDL_BOUND(name) EXPECT_BOUND(sdlapi, name)
#define EXPECT_CRT_BOUND(name) EXPECT_BOUND(crt, name)
    // Each entry list takes two macros, one for each kind of entry; both kinds get the same null
    // check.
    FF_AVCODEC_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    FF_AVDEVICE_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    FF_AVFILTER_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    FF_AVFORMAT_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    FF_AVUTIL_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    FF_SWSCALE_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    FF_SWRESAMPLE_ENTRIES(EXPECT_FF_BOUND, EXPECT_FF_BOUND)
    SDL_ENTRIES(EXPECT_SDL_BOUND, EXPECT_SDL_BOUND)
    CRT_ENTRIES(EXPECT_CRT_BOUND, EXPECT_CRT_BOUND)
    EXPECT_EQ(unbound, "");

    // The bound pointers really reach the libraries.
    EXPECT_EQ(ffapi::avutil_version() >> 16, unsigned(LIBAVUTIL_VERSION_MAJOR));
    // Finding the H.264 decoder calls into libavcodec through a bound pointer and depends on its
    // built-in codec list.
    EXPECT_NE(ffapi::avcodec_find_decoder(AV_CODEC_ID_H264), nullptr);
}
