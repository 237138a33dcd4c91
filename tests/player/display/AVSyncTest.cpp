// A clip played under Xvfb keeps its picture and its sound in step: each
// picture is shown within 0.1 s of the audio clock (the sound that reached
// the device) at that moment, over the clip's length. A run that the machine
// starved is played again, a few times at most.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PicturesAgainstSound.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/SoundCapture.h"

namespace {

TRealTimeRun PlayAndMeasure(const char* AClip, TPlayerScreen& AScreen)
{
    TFFPlayer player;
    const std::string sound = DirectSoundTo(std::string(AClip) + ".raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, AClip, false); !opened)
        return {opened, {}};
    if (!PlayerCoreOf(player).FVideoState)
        return {::testing::AssertionFailure() << "opened, but no playback", {}};
    TRealTimeWatch watch(player, sound);
    // Until the sound has played 1.8 s of the 2 s clip: the last pictures
    // outlast the sound. The pictures past the opening buffers count.
    const TReadings readings = ReadAgainstSound(player, 1.8);
    const TStarvation starvation = watch.Stop();
    EXPECT_TRUE(player.Stop(true));
    return {InStep(readings.Undisturbed(0.2, 1.8)), starvation};
}

TEST(PlayerAVSync, PictureFollowsSoundWithinATenthOfASecond)
{
    setenv("SDL_DISKAUDIODELAY", "20", 1);  // one 1024-sample block per 20 ms, about real time
    for (const char* clip : {"mpeg4_mp2.avi", "h264_aac.mp4"}) {
        SCOPED_TRACE(clip);
        TPlayerScreen window;
        ExpectHoldsInRealTime([&] { return PlayAndMeasure(clip, window); });
    }
}

}  // namespace
