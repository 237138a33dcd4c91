// CurrentFrame: the picture on the screen, as a bitmap, with its time;
// after a seek it is the picture of the new position.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Numbers.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"

namespace {

TEST(PlayerCurrentFrame, NothingOpenGivesTheSameEmptyBitmap)
{
    LoadPlayerLibraries();
    TFFPlayer player;
    int64_t pts = 0;
    TBitmap* first = player.CurrentFrame(pts);
    EXPECT_EQ(pts, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Empty());
    EXPECT_EQ(player.CurrentFrame(), first);
}

TEST(PlayerCurrentFrame, ThePictureQueuedFirstWithItsTime)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", true));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    ASSERT_TRUE(WaitUntil([is] {
        std::lock_guard lock(is->pictq_mutex);
        return is->pictq_size > 0;
    }));
    int64_t pts = -1;
    TBitmap* frame = player.CurrentFrame(pts);
    ASSERT_EQ(frame->Width(), 320);
    ASSERT_EQ(frame->Height(), 240);
    // The display may have shown the first picture already.
    EXPECT_GE(pts, 0);
    EXPECT_LE(pts, 80000);
    EXPECT_EQ(FrameNumberOf(*frame), Round(pts / 40000.0));
    EXPECT_TRUE(player.Stop(true));
    // Closed again: empty, and still the same bitmap.
    EXPECT_EQ(player.CurrentFrame(pts), frame);
    EXPECT_TRUE(frame->Empty());
    EXPECT_EQ(pts, -1);
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerCurrentFrame, AfterAPausedSeekThePictureOfTheNewPosition)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // 100 pictures, a key frame every 12.
    ASSERT_TRUE(screen.Open(player, "late_audio.mkv", true));
    int64_t pts = -1;
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts == 0; }));
    player.Seek(int64_t{2000000}, TSeekFlags{}, true);
    // The seek lands on the key frame at or before 2 s (picture 48).
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 1920000; })) << pts;
    ASSERT_LE(pts, 2000000);
    const int64_t shown = pts;
    // Paused: the picture stays, whatever the decoder queues behind it.
    for (int i = 0; i < 10; ++i) {
        TBitmap* frame = player.CurrentFrame(pts);
        ASSERT_EQ(pts, shown);
        ASSERT_EQ(FrameNumberOf(*frame), FrameAt(shown));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(player.Stop(true));
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerCurrentFrame, WhilePlayingPixelsAndTimeBelongToOnePicture)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "late_audio.mkv", false));
    int64_t pts = -1;
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
    player.Seek(int64_t{1000000}, TSeekFlags{}, true);
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 1000000; })) << pts;
    // The display moves on while the decoder refills the entries behind it;
    // every copy must still be one whole picture.
    int copies = 0;
    while (copies < 200) {
        TBitmap* frame = player.CurrentFrame(pts);
        if (pts < 0 || frame->Empty())
            break;
        ASSERT_EQ(FrameNumberOf(*frame), FrameAt(pts)) << "copy " << copies;
        ++copies;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(copies, 50);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
