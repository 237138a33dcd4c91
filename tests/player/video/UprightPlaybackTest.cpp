// Phone recordings whose track carries a display matrix, played: the hook,
// the picture on the screen (what a snapshot copies) and the panel show the
// pictures upright, in the upright picture's shape, with the marked corner
// where it belongs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "player/FFPlay.h"
#include "player/display/PictureRect.h"
#include "tests/fixtures/RotationMark.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"

namespace {

using TMarkCorner = rotation_mark::Corner;

std::optional<TMarkCorner> MarkIn(const TBitmap& ABitmap)
{
    if (ABitmap.Empty())
        return std::nullopt;
    return rotation_mark::MarkCornerBgr(ABitmap.ScanLine(0), ABitmap.BytesPerLine(),
                                        ABitmap.Width(), ABitmap.Height());
}

// The marked corner of what the panel shows where a picture of AAspect
// (width to height) is centred; none when no corner alone is marked.
std::optional<TMarkCorner> PanelMark(TScreenPanel& APanel, float AAspect)
{
    const QImage shot = PanelShot(APanel);
    if (shot.isNull())
        return std::nullopt;
    const TPictureRect r = FitPictureRect(shot.width(), shot.height(), AAspect);
    const QImage picture = shot.copy(r.x, r.y, r.w, r.h).convertToFormat(QImage::Format_BGR888);
    return rotation_mark::MarkCornerBgr(picture.constBits(), picture.bytesPerLine(),
                                        picture.width(), picture.height());
}

struct THooked {
    int Width, Height;
    std::optional<TMarkCorner> Mark;
};

TEST(PlayerUprightPictures, HookScreenAndSnapshotSeeThePicturesUpright)
{
    // The stored pictures are 320x240, the mark in their bottom-left corner.
    struct TCase {
        int Rotation;
        int Width, Height;  // upright
    };
    const TCase cases[] = {{90, 240, 320}, {180, 320, 240}, {270, 240, 320}};
    for (const TCase& c : cases) {
        const std::string clip = "rotate_" + std::to_string(c.Rotation) + ".mp4";
        SCOPED_TRACE(clip);
        const TMarkCorner expected = rotation_mark::UprightCorner(c.Rotation);

        TPlayerScreen screen;
        TFFPlayer player;
        player.SetDisableAudio(true);
        player.SetHook(true);
        std::mutex lock;  // guards hooked
        std::vector<THooked> hooked;
        player.SetOnHook([&](TCustomPlayer*, TBitmap* ABitmap, int64_t) {
            const THooked seen{ABitmap->Width(), ABitmap->Height(), MarkIn(*ABitmap)};
            std::lock_guard guard(lock);
            hooked.push_back(seen);
        });
        // Paused at the open: the first picture is shown and stays. The
        // panel leaves its painting to SDL, as the window's does: a late
        // first paint of its own would cover the picture in black.
        screen.Panel().SetSdlActive(true);
        ASSERT_TRUE(screen.Open(player, clip, true));

        // What the window's snapshot saves.
        int64_t pts = -1;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
        const TBitmap& frame = *player.CurrentFrame();
        EXPECT_EQ(frame.Width(), c.Width);
        EXPECT_EQ(frame.Height(), c.Height);
        EXPECT_EQ(MarkIn(frame), expected);

        // The panel shows it in the upright shape: read where that shape is
        // centred, the mark is in its corner.
        const float aspect = static_cast<float>(c.Width) / static_cast<float>(c.Height);
        EXPECT_TRUE(WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return PanelMark(screen.Panel(), aspect) == expected;
            },
            5000));
        EXPECT_TRUE(player.Stop(true));

        std::lock_guard guard(lock);
        ASSERT_FALSE(hooked.empty());
        for (const THooked& h : hooked) {
            EXPECT_EQ(h.Width, c.Width);
            EXPECT_EQ(h.Height, c.Height);
            EXPECT_EQ(h.Mark, expected);
        }
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
