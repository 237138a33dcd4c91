// Pause, resume, toggle and step on a real playback report each state change
// once; the stream index properties, the audio display toggle, the audio
// display mode and the forced input format.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Exceptions.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"

namespace {

TEST(PlayerControl, EachStateChangeIsReportedOnce)
{
    TPlayerScreen screen;
    TFFPlayer player;
    TStateLog log(player);
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    ASSERT_TRUE(WaitUntil([&] { return log.Count() == 1; }));  // psPlay

    struct Step {
        const char* name;
        void (TCustomPlayer::*op)();
        bool reports;  // a new state is delivered
        TPlayState state;
        bool paused;
    };
    const Step steps[] = {
        {"pause", &TCustomPlayer::Pause, true, psPause, true},
        {"pause again", &TCustomPlayer::Pause, false, psPause, true},
        {"resume", &TCustomPlayer::Resume, true, psResume, false},
        {"resume while playing", &TCustomPlayer::Resume, false, psResume, false},
        {"toggle while playing", &TCustomPlayer::TogglePause, true, psPause, true},
        {"toggle while paused", &TCustomPlayer::TogglePause, true, psResume, false},
        {"pause before a step", &TCustomPlayer::Pause, true, psPause, true},
        // A step resumes; the video decoder pauses again after one picture.
        {"step", &TCustomPlayer::StepToNextFrame, true, psStep, true},
        {"a second step", &TCustomPlayer::StepToNextFrame, false, psStep, true},
        {"resume ends the step", &TCustomPlayer::Resume, true, psResume, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const size_t before = log.Count();
        (player.*s.op)();
        if (s.reports) {
            ASSERT_TRUE(WaitUntil([&] { return log.Count() == before + 1; }));
            EXPECT_EQ(log.States().back(), s.state);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(log.Count(), before);
        }
        EXPECT_EQ(player.PlayState(), s.state);
        if (s.state == psStep)
            EXPECT_TRUE(WaitUntil([&] { return player.Paused(); }));
        else
            EXPECT_EQ(player.Paused(), s.paused);
    }
    EXPECT_FALSE(PlayerCoreOf(player).Fstep);
    EXPECT_TRUE(player.Stop(true));
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerControl, StreamIndexesAndTheAudioDisplayMode)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // Video 0, subtitles 1, no sound.
    ASSERT_TRUE(screen.Open(player, "dvdsub.mkv", false));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    EXPECT_EQ(player.VideoStreamIndex(), 0);
    EXPECT_EQ(player.AudioStreamIndex(), -1);
    EXPECT_EQ(player.SubtitleStreamIndex(), 1);
    // The current index is no switch: nothing is refused or reopened.
    player.SetVideoStreamIndex(0);
    player.SetSubtitleStreamIndex(1);
    EXPECT_EQ(is->subtitle_stream_changed, 0);
    // Without sound the mode is only kept.
    const int32_t shown = is->show_audio;
    player.SetShowAudio(saRDFT);
    EXPECT_EQ(player.ShowAudio(), saRDFT);
    EXPECT_EQ(is->show_audio, shown);
    EXPECT_TRUE(player.Stop(true));
    EXPECT_TRUE(TakeLoggedErrors().empty());

    ASSERT_TRUE(screen.Open(player, "pcm16_stereo.wav", false));
    is = PlayerCoreOf(player).FVideoState;
    player.SetShowAudio(saWave);
    EXPECT_EQ(is->show_audio, saWave);
    // The toggle cycles the playback's mode only; the play thread takes the
    // request to blank the area.
    for (int32_t expected : {saRDFT, saNone, saWave}) {
        player.ToggleAudioDisplay();
        EXPECT_EQ(is->show_audio, expected);
        EXPECT_TRUE(WaitUntil([is] { return is->clear_display == 0; }));
    }
    EXPECT_EQ(player.ShowAudio(), saWave);
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerControl, FormatForcesADemuxerAndRefusesUnknownNames)
{
    TPlayerScreen screen;
    TFFPlayer player;
    EXPECT_EQ(player.Format(), "");
    player.SetFormat("avi");
    EXPECT_EQ(player.Format(), "avi");
    for (const char* name : {"no_such_format", ""}) {
        try {
            player.SetFormat(name);
            ADD_FAILURE() << "no exception for '" << name << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Unknown input format: ") + name);
        }
        EXPECT_EQ(player.Format(), "avi");
    }
    // The forced demuxer reads the file: an AVI opens, a WAVE file does not.
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    EXPECT_TRUE(player.Stop(true));
    EXPECT_FALSE(player.Open(U16(ClipPath("pcm16_stereo.wav")), screen.Handle(), false));
    TakeLoggedErrors();
}

}  // namespace
