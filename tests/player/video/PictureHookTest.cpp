// OnHook: the handler gets each picture as a bitmap with its time, its
// drawing reaches the overlay, and a handler that raises is logged while the
// picture is shown unhooked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/Bitmap.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PictureTaker.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

TEST(PlayerPictureHook, DrawingReachesTheOverlayAndARaisingHandlerIsLogged)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    player.SetDisableAudio(true);
    player.SetHook(true);
    std::mutex lock;  // guards times, sizes
    std::vector<int64_t> times;
    std::vector<std::pair<int, int>> sizes;
    player.SetOnHook([&](TCustomPlayer*, TBitmap* ABitmap, int64_t APTS) {
        size_t call;
        {
            std::lock_guard guard(lock);
            call = times.size();
            times.push_back(APTS);
            sizes.emplace_back(ABitmap->Width(), ABitmap->Height());
        }
        if (call == 0)
            std::memset(ABitmap->Bits(), 0xFF, size_t(ABitmap->BytesPerLine()) * ABitmap->Height());
        if (call == 1)
            throw std::runtime_error("boom");
    });
    TakeLoggedErrors();
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    const std::vector<TTakenPicture> pictures = TakePictures(PlayerCoreOf(player).FVideoState, 3);
    EXPECT_TRUE(player.Stop(true));
    ASSERT_EQ(pictures.size(), 3u);

    // Painted white: every luma sample is at the top of the video range.
    EXPECT_GE(*std::min_element(pictures[0].Luma.begin(), pictures[0].Luma.end()), 230);
    // The raising handler leaves the plain copy; an untouched bitmap goes
    // back as it came.
    EXPECT_EQ(pictures[1].Frame, 1);
    EXPECT_EQ(pictures[2].Frame, 2);
    {
        std::lock_guard guard(lock);
        ASSERT_GE(times.size(), 3u);
        EXPECT_EQ(std::vector<int64_t>(times.begin(), times.begin() + 3),
                  (std::vector<int64_t>{0, 40000, 80000}));
        EXPECT_EQ(sizes[0], std::make_pair(320, 240));
    }
    const std::vector<std::string> errors = TakeLoggedErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Error occurs OnHook: boom"), 1);
}

TEST(PlayerPictureHook, HookWithoutHandlerMakesNothing)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    player.SetDisableAudio(true);
    player.SetHook(true);
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    TTakenPicture picture;
    ASSERT_TRUE(TakePicture(PlayerCoreOf(player).FVideoState, picture));
    EXPECT_EQ(picture.Frame, 0);
    EXPECT_EQ(PlayerCoreOf(player).FHookContext, nullptr);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
