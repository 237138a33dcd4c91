// CurrentFrame: the picture the display shows next, as a bitmap, with its
// time; after a seek it is the picture of the new position.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Numbers.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/component/PlayerTestSupport.h"
#include "tests/player/component/SoundCapture.h"

namespace {

// The frame number drawn into the picture, read from the green channel
// (the pattern is grey, so green follows luma).
int FrameNumberOf(const TBitmap& ABitmap) {
    std::vector<uint8_t> luma(static_cast<size_t>(ABitmap.Width()) * ABitmap.Height());
    for (int row = 0; row < ABitmap.Height(); ++row) {
        const uint8_t* line = ABitmap.ScanLine(row);
        for (int x = 0; x < ABitmap.Width(); ++x) luma[row * ABitmap.Width() + x] = line[x * 3 + 1];
    }
    return FrameNumberFromLuma(luma.data(), ABitmap.Width(), ABitmap.Width(), ABitmap.Height());
}

TEST(PlayerCurrentFrame, NothingOpenGivesTheSameEmptyBitmap) {
    LoadPlayerLibraries();
    TFFPlayer player;
    int64_t pts = 0;
    TBitmap* first = player.CurrentFrame(pts);
    EXPECT_EQ(pts, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Empty());
    EXPECT_EQ(player.CurrentFrame(), first);
}

TEST(PlayerCurrentFrame, ThePictureQueuedFirstWithItsTime) {
    LoadPlayerLibraries();
    TScreenWindow screen;
    TFFPlayer player;
    ASSERT_TRUE(player.Open(U16(ClipPath("mpeg4_mp2.avi")), screen.Handle(), true)) << player.LastErrMsg();
    TVideoState* is = player.FVideoState;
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

}  // namespace
