// Sound and pictures stamped an hour apart (sound from 0 s, pictures from
// 3600 s, five seconds each), and a thousand hours apart where the library
// reports both streams' start as 0 (sound for 6 s, pictures for 2 s from
// 3,600,000 s): each stream's own start is its zero. The duration is that
// of the content, a seek shows the picture of its place with the sound of
// it, and positions run from there to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

constexpr int64_t PictureTime = 40000;  // 25 fps

double SoundClock(TCustomPlayer& APlayer)
{
    TPlayerCore& core = PlayerCoreOf(APlayer);
    std::lock_guard lock(core.FDataLock);
    return GetAudioClock(core.FVideoState);
}

TEST(PlayerStampedApart, SoundAndPicturesStampedAnHourApartPlayTogether)
{
    struct TCase {
        const char* clip;
        int64_t content;   // the longer stream's
        int64_t pictures;  // the pictures' span
    };
    const TCase cases[] = {
        {"stamped_apart.asf", 5000000, 5000000},
        {"stamped_apart.mkv", 5000000, 5000000},
        {"stamped_apart.ts", 5000000, 5000000},
        {"stamped_apart_late.wmv", 6000000, 2000000},
    };
    TPlayerScreen screen;
    for (const auto& [clip, content, pictures] : cases) {
        SCOPED_TRACE(clip);
        TFFPlayer player;
        TStateLog states(player);
        TPositionLog positions(player);
        int64_t duration = -1;
        KeepOpenedDuration(player, duration);
        ASSERT_TRUE(screen.Open(player, clip, true));
        ASSERT_TRUE(WaitUntil([&] { return states.Has(psPause); }));
        EXPECT_NEAR(duration, content, 100000);
        int64_t pts = -1;
        for (const int64_t fifths : {2, 4, 1, 3}) {
            const int64_t target = pictures * fifths / 5;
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
                  pictures * 3 / 5 - PictureTime);
        EXPECT_NEAR(reported.back(), duration, 100000);
        EXPECT_LE(*std::max_element(reported.begin(), reported.end()), duration);
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
