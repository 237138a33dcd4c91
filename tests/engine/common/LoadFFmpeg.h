#pragma once
// Loads and binds the FFmpeg libraries for a test program.

#include <stdexcept>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"

inline void LoadFFmpegForTest()
{
    TFFmpegLoader loader;
    loader.SetInstallLogger(false);  // the tests read the library's log themselves
    if (!loader.Load(ConverterLibraries))
        throw std::runtime_error(loader.LastErrMsg());
}
