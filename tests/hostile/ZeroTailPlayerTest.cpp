// A stop reaches a playback whose demuxer searches GiBs of zeros after a
// real AVI or Matroska head: Stop(True) returns at once, and the next file
// opens.
#include <gtest/gtest.h>

#include "player/FFPlay.h"
#include "tests/hostile/ZeroTail.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

TEST(ZeroTail, StopReachesAPlaybackSearchingTheZeros)
{
    TPlayerScreen screen;
    TFFPlayer player;
    for (const TZeroTailCase& c : ZeroTailCases) {
        SCOPED_TRACE(c.Name);
        const TZeroTailFile input = ZeroTailFile(c.Clip, 0.5, c.Name);
        ASSERT_TRUE(player.Open(U16(input.Path), screen.Handle(), false)) << player.LastErrMsg();
        // The demux thread has read past the head: its demuxer is in the zeros.
        ASSERT_TRUE(WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + 65536; }));
        EXPECT_LT(SecondsOf([&] { EXPECT_TRUE(player.Stop(true)); }), StopBoundSeconds);
        EXPECT_EQ(ReadPosition(input.Path), -1) << "the file is closed";
    }
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    EXPECT_TRUE(player.Stop(true));
}
