// A stop reaches a playback whose demuxer searches GiBs of zeros after a
// real AVI or Matroska head: Stop(True) returns within its goal, and the
// next file opens. Opening such a file reads its head, not the zeros.
#include <gtest/gtest.h>

#include "player/FFPlay.h"
#include "tests/hostile/StopGoal.h"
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
        ExpectHoldsInRealTime([&] {
            const TZeroTailFile input = ZeroTailFile(c.Clip, 0.5, c.Name);
            if (!player.Open(U16(input.Path), screen.Handle(), false))
                return NoStop(player.LastErrMsg());
            // The demux thread has read past the head: its demuxer is in the zeros.
            if (!WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + 65536; }))
                return NoStop("the demux thread did not read past the head");
            const TRealTimeRun stop = StopWithinGoal([&] { EXPECT_TRUE(player.Stop(true)); });
            EXPECT_EQ(ReadPosition(input.Path), -1) << "the file is closed";
            return stop;
        });
    }
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    EXPECT_TRUE(player.Stop(true));
}

// The open itself reads the head and stops in the zeros: a file that plays
// opens in moments, one that does not says why.
TEST(ZeroTail, APlaybackOpensInMoments)
{
    TPlayerScreen screen;
    TFFPlayer player;
    for (const TZeroTailCase& c : ZeroTailShapes) {
        SCOPED_TRACE(c.Name);
        const TZeroTailFile input = ZeroTailFile(c.Clip, 0.1, c.Name);
        // The demux thread reads on after the open, so the open is timed, on
        // a machine that keeps time.
        ExpectHoldsInRealTime([&] {
            bool opened = false;
            const TRealTimeRun open =
                WithinSeconds([&] { opened = player.Open(U16(input.Path), screen.Handle(), true); },
                              ZeroTailBoundSeconds, "the open");
            if (!opened) {
                EXPECT_FALSE(player.LastErrMsg().empty());
            }
            EXPECT_TRUE(player.Stop(true));
            return open;
        });
    }
}
