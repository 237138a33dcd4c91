// The picture queue: overlays at the even size of the filter output, a
// playback opened paused, and the same pictures from a decoder that reorders
// (B-frames) and one that does not (raw video).
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PictureTaker.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SeekProbe.h"
#include "tests/player/support/SoundCapture.h"

namespace {

std::vector<int> Counting(int ACount)
{
    std::vector<int> numbers(ACount);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

// mpeg4_mp2.avi opened paused without sound, counting the pauses it reports.
struct TPausedPlayback {
    TPausedPlayback()
    {
        player.SetDisableAudio(true);
        player.SetOnState([this](TCustomPlayer*, TPlayState AState) {
            if (AState == psPause)
                ++pauses;
        });
    }
    // Opens the clip and waits until the pause is reported.
    testing::AssertionResult Open()
    {
        if (testing::AssertionResult opened = screen.Open(player, "mpeg4_mp2.avi", true); !opened)
            return opened;
        is = PlayerCoreOf(player).FVideoState;
        if (!WaitUntil([this] { return pauses == 1; }))
            return testing::AssertionFailure() << "no pause reported";
        return testing::AssertionSuccess();
    }

    std::atomic<int> pauses{0};  // outlives the player, whose handler counts here
    TPlayerScreen screen;
    TTakerPlayer player;
    TVideoState* is = nullptr;
};

TEST(PlayerPictureQueue, OddSizesGiveOverlaysRoundedDownToEven)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    player.SetDisableAudio(true);
    struct TCase {
        const char* clip;
        int width, height;
    };
    // The raw BGR clip also passes through the graph's conversion to YUV420P.
    for (const TCase& c :
         {TCase{"rgb_641x361.avi", 640, 360}, TCase{"odd_321x241.avi", 320, 240}}) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(screen.Open(player, c.clip, false));
        const std::vector<TTakenPicture> pictures =
            TakePictures(PlayerCoreOf(player).FVideoState, 5);
        ASSERT_EQ(pictures.size(), 5u);
        for (const TTakenPicture& picture : pictures) {
            EXPECT_EQ(picture.Width, c.width);
            EXPECT_EQ(picture.Height, c.height);
            EXPECT_EQ(picture.OverlayWidth, c.width);
            EXPECT_EQ(picture.OverlayHeight, c.height);
        }
        EXPECT_EQ(FrameNumbers(pictures), Counting(5));
        EXPECT_TRUE(player.Stop(true));
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerPictureQueue, PicturesKeepTheirSampleAspect)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    player.SetDisableAudio(true);
    struct TCase {
        const char* clip;
        double displayAspect;
    };
    for (const TCase& c : {TCase{"h264_aac.mp4", 4.0 / 3}, TCase{"h264_aac_16x9.mp4", 16.0 / 9}}) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(screen.Open(player, c.clip, false));
        const std::vector<TTakenPicture> pictures =
            TakePictures(PlayerCoreOf(player).FVideoState, 5);
        EXPECT_TRUE(player.Stop(true));
        // H.264 with B-frames in MP4: in display order all the same.
        EXPECT_EQ(FrameNumbers(pictures), Counting(5));
        ASSERT_FALSE(pictures.empty());
        const AVRational sar = pictures[0].SampleAspect;
        const double pixelAspect = sar.num > 0 && sar.den > 0 ? double(sar.num) / sar.den : 1.0;
        EXPECT_NEAR(pixelAspect * pictures[0].Width / pictures[0].Height, c.displayAspect, 1e-9);
    }
}

TEST(PlayerPictureQueue, OpenedPausedQueuesTwoPicturesReportsPauseOnceAndWaits)
{
    TPausedPlayback playback;
    ASSERT_TRUE(playback.Open());
    TTakerPlayer& player = playback.player;
    TVideoState* is = playback.is;
    const std::atomic<int>& pauses = playback.pauses;
    EXPECT_EQ(QueuedPictures(is), 2);
    EXPECT_EQ(is->open_paused, 0);
    EXPECT_EQ(player.PlayState(), psPause);

    // Shown and freed: nothing more is decoded while paused.
    EXPECT_EQ(FrameNumbers(TakePictures(is, 2)), Counting(2));
    RunCallsFor(300);
    EXPECT_EQ(QueuedPictures(is), 0);
    EXPECT_EQ(pauses, 1);

    is->paused = 0;
    TTakenPicture next;
    ASSERT_TRUE(TakePicture(is, next));
    EXPECT_EQ(next.Frame, 2);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerPictureQueue, SeekWhilePausedShowsQueuedPicturesAtOnceThenOneFromTheNewPosition)
{
    TPausedPlayback playback;
    ASSERT_TRUE(playback.Open());
    TTakerPlayer& player = playback.player;
    TVideoState* is = playback.is;
    const std::atomic<int>& pauses = playback.pauses;
    auto dueTimes = [is] {
        std::lock_guard lock(is->pictq_mutex);
        return std::vector<double>{is->pictq[0].due_time, is->pictq[1].due_time};
    };
    EXPECT_NE(dueTimes(), (std::vector<double>{0, 0}));

    RequestSeekTo(player, 0, -1000000);
    // The flush makes both queued pictures due and waits until they are taken.
    ASSERT_TRUE(WaitUntil([&] { return dueTimes() == std::vector<double>{0, 0}; }));
    EXPECT_EQ(TSeekProbe(is->Seek).seek_flushed, 0);
    EXPECT_TRUE(player.Seeking());
    EXPECT_EQ(FrameNumbers(TakePictures(is, 2)), Counting(2));

    TTakenPicture picture;
    ASSERT_TRUE(TakePicture(is, picture));
    EXPECT_EQ(picture.Frame, 0);
    EXPECT_TRUE(WaitUntil([&] { return !player.Seeking(); }));
    EXPECT_EQ(TSeekProbe(is->Seek).seek_paused, 0);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_done, 0);
    // Still paused: exactly one picture from the new position.
    RunCallsFor(300);
    EXPECT_EQ(QueuedPictures(is), 0);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerPictureQueue, SeekWhilePausedDecodesNothingUntilTheDemuxerHasFlushed)
{
    TPausedPlayback playback;
    ASSERT_TRUE(playback.Open());
    TTakerPlayer& player = playback.player;
    TVideoState* is = playback.is;
    // The moment between the request and the demux thread's seek, held
    // open: a packet from before the seek must stay in the queue, since its
    // picture could only wait for room behind the two queued ones.
    TSeekProbe(is->Seek).seek_paused = 1;
    RunCallsFor(300);
    RequestSeekTo(player, 0, -1000000);
    ASSERT_TRUE(WaitUntil([is] {
        std::lock_guard lock(is->pictq_mutex);
        return is->pictq[0].due_time == 0 && is->pictq[1].due_time == 0;
    }));
    EXPECT_EQ(FrameNumbers(TakePictures(is, 2)), Counting(2));
    TTakenPicture picture;
    ASSERT_TRUE(TakePicture(is, picture));
    EXPECT_EQ(picture.Frame, 0);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerPictureQueue, ReorderingAndRawDecodersGiveTheSamePicturesInOrder)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    player.SetDisableAudio(true);
    constexpr int Frames = 25;  // 1 s at 25 fps
    std::vector<TTakenPicture> taken[2];
    const char* clips[2] = {"mpeg4_bframes.avi", "rawvideo.avi"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(clips[i]);
        ASSERT_TRUE(screen.Open(player, clips[i], false));
        taken[i] = TakePictures(PlayerCoreOf(player).FVideoState, Frames);
        EXPECT_TRUE(player.Stop(true));
        EXPECT_EQ(FrameNumbers(taken[i]), Counting(Frames));
    }
    // AVI keeps decoding stamps only, and the reordering decoder hands each
    // picture out one packet late: each picture is still timed by its own
    // place, the frame number drawn into it.
    for (const std::vector<TTakenPicture>& pictures : taken)
        for (const TTakenPicture& picture : pictures) {
            SCOPED_TRACE(picture.Frame);
            EXPECT_NEAR(picture.Pts, picture.Frame / 25.0, 1e-9);
        }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
