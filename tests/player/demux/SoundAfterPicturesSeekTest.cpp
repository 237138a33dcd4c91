// Seeks where only sound follows the last picture, with more sound packets
// after the last key frame than a seek reads ahead (Opus in 5 ms packets,
// in MP4 and Matroska): a seek to a key frame or to any frame there tells
// its target and shows the last picture, however far the target lies from
// that key frame. Where the pictures resume after minutes of sound alone, a
// seek to a key frame between lands on the key frame before them, and one
// past the resumption shows its pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "player/FFPlay.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

// How near CurrentPTS keeps to where the seek landed.
constexpr int64_t Tolerance = 300000;

struct TSoundSeek {
    int64_t Target;  // microseconds
    bool Any;
    int64_t Position;  // where CurrentPTS stands after the seek
    int64_t Picture;   // the time of the picture shown
};

struct TSoundAfterPictures {
    const char* Clip;
    std::vector<TSoundSeek> Seeks;  // in this order
};

// 5 s of pictures, 25 a second, a key frame every 12: the last at 4.8 s.
constexpr int64_t LastKey = 4800000;
constexpr int64_t LastPicture = 4960000;

const TSoundAfterPictures Clips[] = {
    {"long_sound_dense.mp4",
     {{139000000, false, 139000000, LastPicture},
      {139000000, true, 139000000, LastPicture},
      {3000000, false, 2880000, 2880000},
      {60000000, false, 60000000, LastPicture}}},
    {"long_sound_dense.mkv",
     {{139000000, false, 139000000, LastPicture},
      {139000000, true, 139000000, LastPicture},
      {3000000, false, 2880000, 2880000},
      {60000000, false, 60000000, LastPicture}}},
    {"pictures_resume.mkv",
     {{139000000, false, LastKey, LastKey},
      {150200000, false, 150000000, 150000000},
      {139000000, false, LastKey, LastKey}}},
};

TEST(PlayerSoundAfterPictures, SeeksTellTheirTargetAndShowTheLastPicture)
{
    TPlayerScreen screen;
    for (const TSoundAfterPictures& c : Clips) {
        SCOPED_TRACE(c.Clip);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.Open(player, c.Clip, true));
        int64_t pts = -1;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
        for (const TSoundSeek& seek : c.Seeks) {
            SCOPED_TRACE(testing::Message()
                         << "seek to " << seek.Target << (seek.Any ? ", any" : ""));
            player.Seek(seek.Target, seek.Any ? TSeekFlags{TSeekFlag::sfAny} : TSeekFlags{}, true);
            EXPECT_TRUE(Within(
                5000, [&] { return std::llabs(player.CurrentPTS() - seek.Position) <= Tolerance; }))
                << "CurrentPTS read " << player.CurrentPTS();
            player.CurrentFrame(pts);
            EXPECT_NEAR(pts, seek.Picture, 10000);
        }
        EXPECT_FALSE(states.Has(psEnd));
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
