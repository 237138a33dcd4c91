// A clip played under Xvfb keeps its picture and its sound in step: the
// video clock (the picture on screen) stays within 0.1 s of the audio clock
// (the sound that reached the device) over the clip's length.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "player/FFPlay.h"
#include "player/PlayerCore.h"
#include "player/display/Clocks.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

TEST(PlayerAVSync, PictureFollowsSoundWithinATenthOfASecond)
{
    LoadPlayerLibraries();
    setenv("SDL_DISKAUDIODELAY", "20", 1);  // one 1024-sample block per 20 ms, about real time
    for (const char* clip : {"mpeg4_mp2.avi", "h264_aac.mp4"}) {
        SCOPED_TRACE(clip);
        TScreenWindow window;
        TFFPlayer player;
        DirectSoundTo(std::string(clip) + ".raw");
        ASSERT_TRUE(player.Open(U16(ClipPath(clip)), window.Handle(), false))
            << player.LastErrMsg();
        TVideoState* is = PlayerCoreOf(player).FVideoState;
        int samples = 0;
        double worst = 0.0, audio = 0.0;
        // Until the sound has played 1.8 s of the 2 s clip (or a generous
        // limit passes): the last pictures outlast the sound.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (audio < 1.8 && std::chrono::steady_clock::now() < limit) {
            QCoreApplication::processEvents();
            {
                std::lock_guard lock(PlayerCoreOf(player).FDataLock);
                audio = GetAudioClock(is);
                // From the first shown picture, past the opening buffers.
                if (is->video_current_pts_drift != 0.0 && audio > 0.2 && audio < 1.8) {
                    worst = std::max(worst, std::fabs(GetVideoClock(is) - audio));
                    ++samples;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GT(samples, 20);
        EXPECT_LT(worst, 0.1) << samples << " samples";
        EXPECT_TRUE(player.Stop(true));
    }
}

}  // namespace
