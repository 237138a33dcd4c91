// The end of the input: reached through the demuxer's own end of file,
// logged once however long the playback stays there; a seek back to the
// start reads and plays the whole clip again, also a raw H.264 stream,
// whose packets carry no stamps at all. Subtitles left after the last
// picture hold no end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/FFUtils.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/PositionLog.h"
#include "tests/player/support/ScreenPictures.h"
#include "tests/player/support/SeekProbe.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

size_t CountLines(const std::vector<std::string>& ALines, const std::string& ALine)
{
    return std::count(ALines.begin(), ALines.end(), ALine);
}

TEST(PlayerEndOfInput, LoggedOnceAndASeekToTheStartPlaysTheClipAgain)
{
    TPlayerScreen screen;
    TFFPlayer player;
    const char* name = "pcm16_stereo.wav";
    const std::string clip = ClipPath(name);
    const std::string endLine = "reach end of file: " + clip;
    const std::vector<int16_t> ref = WavAs16Bit(clip, TWavSamples::S16);
    const std::string sound = DirectSoundTo("replay.raw");
    TakeLoggedLines(llDebug);

    ASSERT_TRUE(screen.Open(player, name, true));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    ASSERT_TRUE(ResumeWhenBuffered(player));
    ASSERT_TRUE(WaitPlayedOut(player));
    // The demux thread goes on passing the end: still one line.
    RunCallsFor(300);
    EXPECT_EQ(CountLines(TakeLoggedLines(llInfo), endLine), 1u);
    EXPECT_EQ(is->ReachEOF, 1);
    EXPECT_EQ(is->ErrorEOF, 1);

    RequestSeekTo(player, 0, -2000000);
    ASSERT_TRUE(WaitUntil([&] { return TSeekProbe(is->Seek).FSeekEvent.IsSet(); }));
    EXPECT_EQ(TSeekProbe(is->Seek).seek_req, 0);
    EXPECT_EQ(TSeekProbe(is->Seek).seek_done, 1);
    EXPECT_FALSE(player.Seeking()) << "without video the seek ends at once";
    ASSERT_TRUE(WaitPlayedOut(player));
    EXPECT_EQ(CountLines(TakeLoggedLines(llInfo), endLine), 1u) << "one line for the second end";
    EXPECT_TRUE(player.Stop(true));

    // The clip twice, each whole and exact, with silence between.
    const std::vector<int16_t> played = ReadSound(sound);
    const size_t lead = FirstSound(ref);
    const size_t first = FirstSound(played);
    ASSERT_LT(first, played.size());
    EXPECT_TRUE(SoundAt(played, first, ref));
    const size_t second = FirstSound(played, first - lead + ref.size());
    ASSERT_LT(second, played.size()) << "nothing after the seek";
    EXPECT_TRUE(SoundAt(played, second, ref));
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerEndOfInput, ARawH264StreamLastsItsPicturesAndTheRewindAfterItsEndPlaysItAgain)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    ASSERT_TRUE(screen.Open(player, "bframes_raw.264", false));
    EXPECT_EQ(duration, 4000000) << "100 pictures at 25 a second";
    ASSERT_TRUE(WaitUntil([&] { return states.Has(psEnd); }));
    // As the window does at the end.
    player.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
    player.Pause();
    int64_t pts = -1;
    EXPECT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts == 0; })) << pts;
    EXPECT_EQ(FrameNumberOf(*player.CurrentFrame()), 0);
    // It plays again from there, each picture at its time.
    player.Resume();
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 1000000; }));
    EXPECT_LT(pts, duration);
    EXPECT_EQ(FrameNumberOf(*player.CurrentFrame(pts)), FrameAt(pts));
    EXPECT_TRUE(player.Stop(true));
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerEndOfInput, EmptyPicturePacketsDoNotPileUpAtTheEnd)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", true));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    ASSERT_TRUE(WaitUntil([is] { return is->ErrorEOF == 1; }));
    const int32_t atEnd = is->videoq.nb_packets;
    // The demux thread passes the end every 10 ms meanwhile.
    RunCallsFor(300);
    EXPECT_LE(is->videoq.nb_packets, std::max(atEnd, 1));
    EXPECT_TRUE(player.Stop(true));
}

// A second of pictures and sound, a subtitle every quarter second for three:
// those after the last picture are never shown, and the subtitle thread
// waits with its queue full. The end comes once the sound and the pictures
// have played; the clock, which runs on after the last picture, never takes
// the position past the duration (the subtitles' end).
TEST(PlayerEndOfInput, SubtitlesOutlastingThePicturesHoldNoEndNorThePositionPastTheDuration)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog states(player);
    TPositionLog positions(player);
    int64_t duration = -1;
    KeepOpenedDuration(player, duration);
    ASSERT_TRUE(screen.Open(player, "subtitles_outlast.mkv", true));
    EXPECT_NEAR(duration, 2960000, 50000);
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    player.Resume();
    int64_t highest = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            highest = std::max(highest, player.CurrentPTS());
            return states.Has(psEnd);
        },
        10000));
    EXPECT_LE(highest, duration);
    EXPECT_GT(is->subtitleq.nb_packets, 0) << "subtitles are left unplayed";
    const std::vector<int64_t> reported = positions.Positions();
    ASSERT_FALSE(reported.empty());
    EXPECT_LE(*std::max_element(reported.begin(), reported.end()), duration);
    EXPECT_EQ(player.CurrentPTS(), duration);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerEndOfInput, EveryInputIsReadUntilTheDemuxerSaysEndOfFile)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // The transport stream's demuxer still hands out a packet after its
    // input has hit the end of the file.
    for (const char* name : {"mpeg2_mp2.ts", "ts_jump.ts", "h264_aac.mp4", "ac3_51.ac3"}) {
        SCOPED_TRACE(name);
        const std::string clip = ClipPath(name);
        TakeLoggedLines(llDebug);
        ASSERT_TRUE(screen.Open(player, name, true));
        TVideoState* is = PlayerCoreOf(player).FVideoState;
        EXPECT_TRUE(WaitUntil([is] { return is->ErrorEOF == 1; }));
        // The line is logged just after the flag is set: collect until it is
        // there, then a little longer to see that no second one follows.
        const std::string endLine = "reach end of file: " + clip;
        std::vector<std::string> lines;
        auto collect = [&] {
            for (auto& line : TakeLoggedLines(llInfo))
                lines.push_back(std::move(line));
            return CountLines(lines, endLine) >= 1;
        };
        EXPECT_TRUE(WaitUntil(collect));
        RunCallsFor(100);
        collect();
        EXPECT_EQ(CountLines(lines, endLine), 1u);
        EXPECT_TRUE(player.Stop(true));
    }
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

}  // namespace
