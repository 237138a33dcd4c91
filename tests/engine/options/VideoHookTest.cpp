// The option "vhook" adds a frame hook from its command line; the hooks are
// released when the transcoder is reset, and the texts they were configured
// with stay alive while they are in use.

#include <dlfcn.h>

#include "tests/engine/options/OptionsTestSupport.h"

namespace {

int ReleaseCount()
{
    void* module = dlopen(HOOK_FULL, RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return -1;
    const int count = *static_cast<int*>(dlsym(module, "hook_release_count"));
    dlclose(module);
    return count;
}

}  // namespace

TEST(VideoHook, AddedFromItsCommandLineAndReleasedByReset)
{
    TOptionsTranscoder ffmpeg;
    // "|" separates the arguments when present, so blanks stay inside them.
    ffmpeg.SetOption("vhook", std::string(HOOK_FULL) + "||5|");
    ffmpeg.SetOption("vhook", std::string(HOOK_FULL) + "  double ");
    ASSERT_EQ(ffmpeg.State().FFirstHook.Chain().size(), 2u);
    EXPECT_TRUE(ffmpeg.State().Fusing_vhook);

    // The hooks change a picture as configured: +5, then doubled.
    uint8_t row[4] = {1, 2, 3, 4};
    TAVPicture picture;
    picture.data[0] = row;
    picture.linesize[0] = 4;
    FrameHookProcess(ffmpeg.State().FFirstHook.Chain(), picture, AV_PIX_FMT_GRAY8, 4, 1, 0);
    EXPECT_EQ(std::vector<int>(row, row + 4), (std::vector<int>{12, 14, 16, 18}));

    const int before = ReleaseCount();
    ffmpeg.Reset();
    EXPECT_EQ(ReleaseCount(), before + 2);
    EXPECT_TRUE(ffmpeg.State().FFirstHook.Chain().empty());
    EXPECT_FALSE(ffmpeg.State().Fusing_vhook);
}
