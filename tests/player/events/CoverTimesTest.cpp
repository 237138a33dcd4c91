// Sound with a cover picture (an MP3 with ID3 tags, a FLAC with a front
// cover): the cover is a still, so the position is the sound's. CurrentPTS
// tells a waiting seek's place as soon as the seek returns, and the
// positions reported after it start there and rise to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/FFPlay.h"
#include "player/events/PositionReport.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// The sound after a seek starts with the packet that holds the place: a
// FLAC block of 4096 samples at 48 kHz is the longest here.
constexpr int64_t SoundBlock = 85400;

TEST(PlayerCoverTimes, CurrentPTSTellsAWaitingSeeksPlaceAtOnce)
{
    TPlayerScreen screen;
    for (const char* file : {"mp3/bear-id3.mp3", "flac/bear_with_picture.flac"}) {
        SCOPED_TRACE(file);
        TFFPlayer player;
        TStateLog states(player);
        TPositionLog positions(player);
        ASSERT_TRUE(player.Open(U16(RealMediaPath(file)), screen.Handle(), true))
            << player.LastErrMsg();
        for (const int64_t target : {1500000, 500000, 2000000}) {
            SCOPED_TRACE(target);
            player.Seek(target, TSeekFlags{}, true);
            EXPECT_NEAR(player.CurrentPTS(), target, SoundBlock);
        }
        // Played on from the last place to the end.
        const size_t before = positions.Positions().size();
        player.Resume();
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }));
        const std::vector<int64_t> all = positions.Positions();
        const std::vector<int64_t> played(all.begin() + static_cast<long>(before), all.end());
        ASSERT_GE(played.size(), 3u);
        EXPECT_NEAR(played.front(), 2000000, SoundBlock + PositionReportThreshold);
        EXPECT_TRUE(std::is_sorted(played.begin(), played.end()));
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
