// The subtitle thread on a real file: both bitmap subtitles of the clip are
// queued with their palette in studio-range YUV, and closing the stream ends
// the thread.
#include <gtest/gtest.h>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

TEST(PlayerSubtitleThread, QueuesBitmapSubtitlesWithAYUVPalette)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "dvdsub.mkv", false));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    // Nothing retires them yet: both stay queued.
    ASSERT_TRUE(WaitUntil([is] { return is->subpq_size == 2; }));
    double previous = -1.0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TSubPicture& sp = is->subpq[i];
        EXPECT_EQ(sp.sub.format, 0);
        ASSERT_GE(sp.sub.num_rects, 1u);
        EXPECT_GT(sp.pts, previous);
        previous = sp.pts;
        const AVSubtitleRect& rect = *sp.sub.rects[0];
        const auto* palette = reinterpret_cast<const uint32_t*>(rect.data[1]);
        int visible = 0;
        for (int c = 0; c < rect.nb_colors; ++c) {
            if ((palette[c] >> 24) == 0)
                continue;
            ++visible;
            const uint32_t y = (palette[c] >> 16) & 0xFF, u = (palette[c] >> 8) & 0xFF,
                           v = palette[c] & 0xFF;
            EXPECT_GE(y, 16u);
            EXPECT_LE(y, 235u);
            EXPECT_TRUE(u >= 16 && u <= 240 && v >= 16 && v <= 240) << u << " " << v;
        }
        EXPECT_GT(visible, 0);
    }
    EXPECT_EQ(is->subpq_windex, 2);
    // Turning subtitles off ends the thread; the queued entries stay for the
    // display to free.
    player.SetSubtitleStreamIndex(-1);
    EXPECT_EQ(is->subtitle_tid, nullptr);
    EXPECT_EQ(player.SubtitleStreamIndex(), -1);
    EXPECT_TRUE(player.Stop(true));
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
