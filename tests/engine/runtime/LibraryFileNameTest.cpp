// The file a library is loaded from: its soname from the headers, or an
// override used unchanged.
#include <gtest/gtest.h>

#include "engine/runtime/FFmpegLoader.h"

TEST(LibraryFileName, SonamesAndOverrides)
{
    struct Case {
        TLibrary library;
        const char* expected;
    } sonames[] = {
        {avCodec, "libavcodec.so.59"},      {avDevice, "libavdevice.so.59"},
        {avFilter, "libavfilter.so.8"},     {avFormat, "libavformat.so.59"},
        {avUtil, "libavutil.so.57"},        {swScale, "libswscale.so.6"},
        {swResample, "libswresample.so.4"}, {myUtil, "libc.so.6"},
        {lbSDL, "libSDL-1.2.so.0"},
    };
    // Without an override, each library's name is its soname; myUtil gives the C library and lbSDL
    // gives SDL 1.2.
    for (const Case& c : sonames)
        EXPECT_EQ(TFFmpegLoader::GetLibraryFileName(c.library), c.expected);

    TFFmpegLoader::SetLibraryFileName(avCodec, "/opt/media/libavcodec-custom.so");
    // An override is returned unchanged, full path included.
    EXPECT_EQ(TFFmpegLoader::GetLibraryFileName(avCodec), "/opt/media/libavcodec-custom.so");
    // An empty override removes the override and brings back the soname.
    TFFmpegLoader::SetLibraryFileName(avCodec, "");
    EXPECT_EQ(TFFmpegLoader::GetLibraryFileName(avCodec), "libavcodec.so.59");
}
