// Phone recordings whose track carries a display matrix, converted: the
// hooks, the preview bitmaps and the output see the pictures upright (the
// marked corner where it belongs), keeping the source size means the upright
// size, a size that is set takes the upright picture's shape, and the output
// carries no rotation of its own.

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/hooks/DisplayTurn.h"
#include "platform/Bitmap.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/WrittenVideo.h"

namespace {

using TMarkCorner = rotation_mark::Corner;
using UprightConvert = TTranscodeTest;

std::optional<TMarkCorner> MarkIn(const TBitmap* ABitmap)
{
    if (!ABitmap || ABitmap->Empty())
        return std::nullopt;
    return rotation_mark::MarkCornerBgr(ABitmap->ScanLine(0), ABitmap->BytesPerLine(),
                                        ABitmap->Width(), ABitmap->Height());
}

TEST_F(UprightConvert, HooksPreviewAndOutputSeeThePicturesUpright)
{
    struct TCase {
        int Rotation;
        bool SetSize;  // 176x144 set, as an entry sets its size; else the source's
    };
    const TCase cases[] = {{90, false}, {180, false}, {270, false},
                           {90, true},  {180, true},  {270, true}};
    for (const TCase& c : cases) {
        const std::string clip = "rotate_" + std::to_string(c.Rotation) + ".mp4";
        SCOPED_TRACE(clip + (c.SetSize ? " into 176x144" : " keeping its size"));
        const TMarkCorner expected = rotation_mark::UprightCorner(c.Rotation);
        const bool sideways = SwapsSides(c.Rotation / 90);
        // The stored pictures are 320x240.
        const int uprightWidth = sideways ? 240 : 320, uprightHeight = sideways ? 320 : 240;

        TTestTranscoder f;
        int hooked = 0, hookedUpright = 0;
        f.OnCustomHook = [&](TCustomFFmpeg*, TBitmap* ABitmap, int, int64_t, bool& AUpdate, bool&) {
            ++hooked;
            hookedUpright += ABitmap->Width() == uprightWidth &&
                             ABitmap->Height() == uprightHeight && MarkIn(ABitmap) == expected;
            AUpdate = false;
        };
        int previews = 0, previewsUpright = 0;
        f.OnPreviewBitmap = [&](TCustomFFmpeg*, TBitmap* ABitmap, int, int64_t) {
            ++previews;
            previewsUpright += MarkIn(ABitmap) == expected;
        };
        f.State().FPostHooks = PostHookBit(phBitmap);
        f.PreviewInterval = 0;
        const std::string out =
            InFolder(std::to_string(c.Rotation) + (c.SetSize ? "s" : "") + ".mp4");
        RunConversion(f, {clip}, out, [&](TTestTranscoder& AF) {
            AF.SetVideoCodec("mpeg4");
            if (c.SetSize) {
                AF.State().Fframe_width = 176;
                AF.State().Fframe_height = 144;
            }
        });
        ASSERT_TRUE(f.Finished()) << f.FatalMessage();
        EXPECT_GT(hooked, 0);
        EXPECT_EQ(hookedUpright, hooked);
        EXPECT_GT(previews, 0);
        EXPECT_EQ(previewsUpright, previews);

        int marked = 0;
        const TWrittenVideo w = ReadWrittenVideo(
            out, [&](const TFrameInfo& AInfo) { marked += MarkCorner(AInfo) == expected; });
        EXPECT_EQ(w.Pictures, hooked);
        EXPECT_EQ(marked, w.Pictures);
        const std::pair<int, int> size =
            c.SetSize ? std::pair(176, 144) : std::pair(uprightWidth, uprightHeight);
        EXPECT_EQ(w.Sizes, (std::set<std::pair<int, int>>{size}));
        EXPECT_NEAR(w.DisplayAspect, double(uprightWidth) / uprightHeight, 0.02);
        EXPECT_FALSE(w.Matrix);
        EXPECT_FALSE(w.RotateTag);
    }
}

}  // namespace
