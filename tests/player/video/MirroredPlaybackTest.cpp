// A real phone file whose display matrix mirrors its pictures and turns them
// a quarter: its stored pictures are those of a plain file beside it, so the
// picture on the screen (what a snapshot copies) must be the plain file's,
// mirrored and turned as the matrix says: across the diagonal from the top
// left corner.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/Bitmap.h"
#include "player/FFPlay.h"
#include "tests/fixtures/PictureThumbnail.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

using thumbnail::TThumbnail;

// The brightness of a picture averaged over a grid of blocks.
TThumbnail Thumbnail(const TBitmap& ABitmap)
{
    return thumbnail::Of(ABitmap.Width(), ABitmap.Height(), [&ABitmap](int x, int y) {
        const uint8_t* pixel = ABitmap.ScanLine(y) + 3 * x;
        return (pixel[0] + pixel[1] + pixel[2]) / 3.0;
    });
}

// The picture at 0.5 s of the real file, opened paused, and its size.
TThumbnail PictureAtHalfASecond(TPlayerScreen& AScreen, const std::string& AFile,
                                std::pair<int, int>& ASize)
{
    TFFPlayer player;
    player.SetDisableAudio(true);
    EXPECT_TRUE(player.Open(U16(RealMediaPath(AFile)), AScreen.Handle(), true))
        << player.LastErrMsg();
    player.Seek(int64_t{500000}, TSeekFlags{TSeekFlag::sfAny}, true);
    const TBitmap& frame = *player.CurrentFrame();
    ASize = {frame.Width(), frame.Height()};
    TThumbnail thumbnail = frame.Empty() ? TThumbnail{} : Thumbnail(frame);
    EXPECT_TRUE(player.Stop(true));
    return thumbnail;
}

TEST(PlayerMirroredPictures, AMirroringMatrixIsAppliedWhole)
{
    TPlayerScreen screen;
    std::pair<int, int> plainSize, uprightSize;
    const TThumbnail plain = PictureAtHalfASecond(screen, "mp4/sample.mp4", plainSize);
    const TThumbnail upright =
        PictureAtHalfASecond(screen, "mp4/sample_rotate_and_reflect.mp4", uprightSize);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(upright.empty());
    EXPECT_EQ(plainSize, std::pair(1080, 720));
    EXPECT_EQ(uprightSize, std::pair(720, 1080));
    EXPECT_TRUE(thumbnail::Transposed(upright, plain));
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
