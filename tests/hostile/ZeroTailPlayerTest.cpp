// A stop reaches a playback whose demuxer searches a GiB of zeros inside
// its file (an AVI's zeroed JUNK chunk, a hole in a Matroska file):
// Stop(True) returns within its goal, and the next file opens. Opening an
// unfinished download reads its head, not its zeros.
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
    for (const TSearchedZeros& c : SearchedZerosCases) {
        SCOPED_TRACE(c.Name);
        const TZeroFile input = SearchedZerosFile(c, uint32_t(1) << 30, TZeros::Sparse);
        ExpectHoldsInRealTime([&] {
            if (!player.Open(U16(input.Path), screen.Handle(), false))
                return NoStop(player.LastErrMsg());
            // The demux thread has read into the zeros: its demuxer searches them.
            if (!WaitUntil([&] { return ReadPosition(input.Path) > input.HeadSize + (1 << 20); }))
                return NoStop("the demux thread did not read into the zeros");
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
        const TZeroFile input = ZeroTailFile(c.Clip, 0.1, c.Name);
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
