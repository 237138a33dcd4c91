// Sound and pictures stamped an hour apart (sound from 0 s, pictures from
// 3600 s, five seconds each): each stream's own start is its zero. The
// duration is that of the content, a seek shows the picture of its place
// with the sound of it, and positions run from there to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "player/FFPlay.h"
#include "player/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

constexpr int64_t PictureTime = 40000;  // 25 fps
constexpr int64_t Content = 5000000;

double SoundClock(TCustomPlayer& APlayer)
{
    TPlayerCore& core = PlayerCoreOf(APlayer);
    std::lock_guard lock(core.FDataLock);
    return GetAudioClock(core.FVideoState);
}

TEST(PlayerStampedApart, SoundAndPicturesStampedAnHourApartPlayTogether)
{
    TPlayerScreen screen;
    for (const char* clip : {"stamped_apart.asf", "stamped_apart.mkv", "stamped_apart.ts"}) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TStateLog states(player);
        TPositionLog positions(player);
        int64_t duration = -1;
        KeepOpenedDuration(player, duration);
        ASSERT_TRUE(screen.Open(player, clip, true));
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
        EXPECT_NEAR(duration, Content, 100000);
        int64_t pts = -1;
        for (const int64_t target : {2000000, 4000000, 1000000, 3000000}) {
            SCOPED_TRACE(target);
            player.Seek(target, TSeekFlags{}, true);
            const int frame = FrameNumberOf(*player.CurrentFrame(pts));
            EXPECT_LE(pts, target);
            EXPECT_GT(pts, target - PictureTime);
            EXPECT_EQ(frame, FrameAt(pts));
            EXPECT_NEAR(SoundClock(player), target / 1000000.0, 0.05);
            // The place is reported.
            EXPECT_TRUE(WaitUntil(
                [&] {
                    const std::vector<int64_t> reported = positions.Positions();
                    return !reported.empty() && std::llabs(reported.back() - target) <= PictureTime;
                },
                5000));
        }
        // Played on from the last place to the end.
        const size_t before = positions.Positions().size();
        player.Resume();
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }));
        const std::vector<int64_t> reported = positions.Positions();
        ASSERT_GT(reported.size(), before + 10);
        EXPECT_GE(*std::min_element(reported.begin() + before, reported.end()),
                  3000000 - PictureTime);
        EXPECT_NEAR(reported.back(), duration, 100000);
        EXPECT_LE(*std::max_element(reported.begin(), reported.end()), duration);
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
