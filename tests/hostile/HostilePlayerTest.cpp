// The hostile inputs through the player: a refused input fails Open with its
// message; one that opens shows its first picture, or reads to its end with
// none when every picture is refused.
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/hostile/HostileInputs.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

TEST(HostileInputs, ThroughThePlayer)
{
    TPlayerScreen screen;
    TFFPlayer player;
    for (const THostileInput& input : HostileInputs()) {
        SCOPED_TRACE(input.What);
        const bool opened = player.Open(U16(input.Path), screen.Handle(), false);
        if (input.Refusal) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(player.LastErrMsg(), RefusalText(input));
            continue;
        }
        ASSERT_TRUE(opened) << player.LastErrMsg();
        int64_t pts = -1;
        TBitmap* bitmap = nullptr;
        if (input.Width == 0) {
            const TVideoState* is = PlayerCoreOf(player).FVideoState;
            ASSERT_TRUE(WaitUntil([is] { return is->ReachEOF == 1; }));
            player.CurrentFrame(pts);
            EXPECT_EQ(pts, -1) << "no picture";
        } else {
            ASSERT_TRUE(WaitUntil([&] {
                bitmap = player.CurrentFrame(pts);
                return pts >= 0;
            }));
            EXPECT_EQ(bitmap->Width(), input.Width);
            EXPECT_EQ(bitmap->Height(), input.Height);
        }
        EXPECT_TRUE(player.Stop(true));
    }
}
