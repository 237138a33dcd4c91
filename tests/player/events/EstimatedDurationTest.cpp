// Durations the library only guessed from a bit rate: an MP3 with a cover
// picture and tags and no frame count, and a raw MPEG-1 video stream marked
// variable-rate (which claims 0.039 s for 4 s). The player reports the
// prober's measured duration, its positions rise to the real end, a seek
// reaches the last pictures, and the end comes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

struct TGuessedClip {
    const char* Name;
    int64_t Length;  // microseconds, from the packets' time stamps
    bool Pictures;   // pictures that go on through the file, numbered
};

const TGuessedClip GuessedClips[] = {
    {"cover.mp3", 3000000, false},
    {"vbr_raw.m1v", 4000000, true},
};

// The last picture (25 fps) or MP3 frame (1152 samples at 44.1 kHz) starts
// this much before the end, at most.
constexpr int64_t LastBlock = 50000;
// The last position reported before the end lies at most this much before it.
constexpr int64_t LastReportLead = 300000;

// Opened paused, sought a second before the end and played to it: a seek
// near the end lands there, not held at a guessed duration; the clock then
// stands at the duration. From the seek on, the positions rise to near the
// duration (the last report comes with a refresh pass, which a starved
// machine makes late), never past it: a real-time measurement.
TRealTimeRun PlayToTheEnd(const TGuessedClip& AClip, TPlayerScreen& AScreen, int64_t AProbed)
{
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    const std::string sound = DirectSoundTo(std::string(AClip.Name) + ".raw");
    if (::testing::AssertionResult opened = AScreen.Open(player, AClip.Name, true); !opened)
        return {opened, {}};
    EXPECT_EQ(duration, AProbed);
    const int64_t target = AProbed - 1000000;
    player.Seek(target, TSeekFlags{TSeekFlag::sfAny}, true);
    if (AClip.Pictures) {
        int64_t pts = -1;
        const int frame = FrameNumberOf(*player.CurrentFrame(pts));
        EXPECT_LE(pts, target);
        EXPECT_GT(pts, target - 40000);
        EXPECT_EQ(frame, FrameAt(pts));
    }
    const size_t before = positions.Positions().size();
    TRealTimeWatch watch(player, sound);
    player.Resume();
    const bool ended = WaitUntil([&] { return states.Has(psEnd); });
    const TStarvation starvation = watch.Stop();
    RunCallsFor(200);
    const std::vector<int64_t> all = positions.Positions();
    const std::vector<int64_t> played(all.begin() + static_cast<long>(before), all.end());
    EXPECT_TRUE(std::is_sorted(played.begin(), played.end()));
    if (!played.empty()) {
        EXPECT_LE(played.back(), AProbed);
    }
    EXPECT_EQ(player.CurrentPTS(), AProbed);
    EXPECT_TRUE(player.Stop(true));

    if (!ended || played.size() < 3)
        return {::testing::AssertionFailure() << (ended ? "the end came" : "no end came")
                                              << " after " << played.size() << " positions",
                starvation};
    if (played.front() >= target + 200000 || played[played.size() - 2] <= target + 500000 ||
        played.back() <= AProbed - LastReportLead)
        return {::testing::AssertionFailure()
                    << "from the seek to " << target << " the positions went from "
                    << played.front() << " over " << played[played.size() - 2] << " to "
                    << played.back() << ", the duration is " << AProbed,
                starvation};
    return {::testing::AssertionSuccess(), starvation};
}

TEST(PlayerEstimatedDuration, TheDurationIsTheProbersAndSeeksAndPositionsReachTheEnd)
{
    TPlayerScreen screen;
    for (const TGuessedClip& clip : GuessedClips) {
        SCOPED_TRACE(clip.Name);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(clip.Name))) << probe.LastErrMsg();
        const int64_t probed = probe.FileStreamInfo().Duration;
        EXPECT_NEAR(probed, clip.Length, LastBlock);
        EXPECT_TRUE(HoldsInRealTime([&] { return PlayToTheEnd(clip, screen, probed); }));
    }
}

}  // namespace
