// The picture hooks of a real conversion: the custom hook sees decoded
// pictures until it asks to stop, and the preview bitmap follows the encoded
// pictures.

#include "platform/Bitmap.h"

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using PictureHooks = TTranscodeTest;

TEST_F(PictureHooks, CustomHookStopsAndPreviewBitmapsFollowTheEncoder)
{
    TTestTranscoder f;
    int hookCalls = 0;
    bool bitmapSized = true;
    f.OnCustomHook = [&](TCustomFFmpeg*, TBitmap* ABitmap, int, int64_t, bool&, bool& AStopHook) {
        ++hookCalls;
        bitmapSized = bitmapSized && ABitmap && ABitmap->Width() == 320 && ABitmap->Height() == 240;
        AStopHook = hookCalls == 3;
    };
    int previews = 0;
    f.OnPreviewBitmap = [&](TCustomFFmpeg*, TBitmap* ABitmap, int, int64_t) {
        if (ABitmap && !ABitmap->Empty())
            ++previews;
    };
    f.State().FPostHooks = PostHookBit(phBitmap);
    f.PreviewInterval = 0;

    RunConversion(f, {"mpeg4_mp2.avi"}, InFolder("hooked.avi"));
    EXPECT_TRUE(f.Finished()) << f.FatalMessage();
    EXPECT_EQ(hookCalls, 3) << "the hook is not called again once it asked to stop";
    EXPECT_TRUE(bitmapSized);
    EXPECT_GT(previews, 0);
    // 50 pictures, the first written twice: in AVI the pictures follow the
    // MP3 encoder's delay (engine/transcoder/EncoderDelay.h).
    EXPECT_LE(previews, 51);
    // The conversion itself went on to the end.
    EXPECT_EQ(FirstAndLastFrameNumber(InFolder("hooked.avi")), std::make_pair(0, 49));
}

}  // namespace
