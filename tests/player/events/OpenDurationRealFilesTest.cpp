// Real files whose header leaves the duration open, a fragmented MP4 (all
// ones in its tracks, read as 39.8 hours) and a FLAC without a sample count
// (no duration): the player reports the duration the prober measures when it
// opens them.
#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "player/FFPlay.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"

TEST(PlayerOpenDuration, AnOpenDurationIsTheProbersMeasuredOne)
{
    TPlayerScreen screen;
    for (const char* file : {"mp4/sample_fragmented.mp4", "flac/bear_no_num_samples.flac"}) {
        SCOPED_TRACE(file);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(RealMediaPath(file))) << probe.LastErrMsg();
        const int64_t probed = probe.FileStreamInfo().Duration;
        EXPECT_GT(probed, 1000000);
        EXPECT_LT(probed, 3000000);

        TFFPlayer player;
        int64_t duration = -1;
        KeepOpenedDuration(player, duration);
        ASSERT_TRUE(player.Open(U16(RealMediaPath(file)), screen.Handle(), true))
            << player.LastErrMsg();
        EXPECT_EQ(duration, probed);
        EXPECT_TRUE(player.Stop(true));
    }
}
