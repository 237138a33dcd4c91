// libFuzzer target: the prober's whole path on one input file, as the main
// window and the preview use it: open, describe, decode the first pictures
// and copy each into a bitmap.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Bitmap.h"
#include "platform/MainThread.h"

namespace {

// The file each input is written to: a regular file, as the prober's callers
// are given.
std::string InputPath()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/morvik-fuzz-" + std::to_string(getpid());
}

constexpr int PicturesPerInput = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MainThread::SetMainThread();
    EngineStartup();
    if (!GlobalFFmpegLoader().Load(ProberLibraries)) {
        std::fprintf(stderr, "%s\n", GlobalFFmpegLoader().LastErrMsg().c_str());
        std::abort();
    }
    GetFFLogger().SetLogLevel(llQuiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const std::string path = InputPath();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
    }
    TAVProbe probe;
    if (probe.LoadFile(path)) {
        probe.FileInfoText();
        probe.FileStreamInfo();
        probe.FirstAudioStreamInfo();
        probe.FirstVideoStreamInfo();
        probe.FirstSubtitleStreamInfo();
        TBitmap bitmap;
        for (int i = 0; i < PicturesPerInput && probe.Decode(); ++i)
            probe.CopyToBitmap(bitmap);
    }
    return 0;
}
