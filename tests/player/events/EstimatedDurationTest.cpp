// Durations the library only guessed from a bit rate: an MP3 with a cover
// picture and tags and no frame count, and a raw MPEG-1 video stream marked
// variable-rate (which claims 0.039 s for 4 s); a raw MPEG-2 video stream,
// which tells none; and real files whose header
// leaves the duration open: a fragmented MP4 (all ones, read as 39.8 hours)
// and a FLAC without a sample count. The player reports the prober's
// measured duration, its positions rise to the real end, a seek lands where
// it was asked to, and the end comes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/RealTimeWatch.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

struct TGuessedClip {
    const char* Name;  // a generated clip, or a real file ("mp4/...")
    bool Real;
    const char* Sound;      // where its sound is written
    int64_t Length;         // microseconds, from the packets' time stamps
    int64_t PictureLength;  // of pictures that go on through the file; 0: none
    bool Numbered;          // and they carry their numbers
};

const TGuessedClip GuessedClips[] = {
    {"cover.mp3", false, "cover.mp3.raw", 3000000, 0, false},
    {"vbr_raw.m1v", false, "vbr_raw.m1v.raw", 4000000, 40000, true},
    {"bframes_raw.m2v", false, "bframes_raw.m2v.raw", 4000000, 40000, true},
    {"mp4/sample_fragmented.mp4", true, "sample_fragmented.raw", 1068000, 33367, false},
    // The recording of bear_with_picture.flac, whose header counts 2.741 s.
    {"flac/bear_no_num_samples.flac", true, "bear_no_num_samples.raw", 2741000, 0, false},
};

// The last picture (25 fps) or MP3 frame (1152 samples at 44.1 kHz) starts
// this much before the end, at most.
constexpr int64_t LastBlock = 50000;
// The last position reported before the end lies at most this much before it.
constexpr int64_t LastReportLead = 300000;

// Opened paused, sought a second before the end (half way in a shorter
// file) and played to it: a seek near the end lands there, not held at a
// guessed duration; the clock then stands at the duration. From the seek on, the positions rise to
// near the duration (the last report comes with a refresh pass, which a starved machine makes
// late), never past it: a real-time measurement.
TRealTimeRun PlayToTheEnd(const TGuessedClip& AClip, TPlayerScreen& AScreen, int64_t AProbed)
{
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    const std::string sound = DirectSoundTo(AClip.Sound);
    if (::testing::AssertionResult opened = AClip.Real ? AScreen.OpenReal(player, AClip.Name, true)
                                                       : AScreen.Open(player, AClip.Name, true);
        !opened)
        return {opened, {}};
    EXPECT_EQ(duration, AProbed);
    const int64_t target = std::max(AProbed - 1000000, AProbed / 2);
    player.Seek(target, TSeekFlags{TSeekFlag::sfAny}, true);
    if (AClip.PictureLength == 0) {
        EXPECT_NEAR(player.CurrentPTS(), target, LastBlock);
    } else {
        int64_t pts = -1;
        const TBitmap& shown = *player.CurrentFrame(pts);
        EXPECT_LE(pts, target);
        EXPECT_GT(pts, target - AClip.PictureLength);
        if (AClip.Numbered) {
            EXPECT_EQ(FrameNumberOf(shown), FrameAt(pts));
        }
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
        ASSERT_TRUE(probe.LoadFile(clip.Real ? RealMediaPath(clip.Name) : ClipPath(clip.Name)))
            << probe.LastErrMsg();
        const int64_t probed = probe.FileStreamInfo().Duration;
        EXPECT_NEAR(probed, clip.Length, LastBlock);
        ExpectHoldsInRealTime([&] { return PlayToTheEnd(clip, screen, probed); });
    }
}

}  // namespace
