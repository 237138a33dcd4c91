// Switching the open stream of one type while the file plays: refusals keep
// everything as it was and tell why; a switch closes the old stream and
// opens the new one with its decoder (and, for sound, the device).
#include <gtest/gtest.h>

#include <string>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/demux/StreamSwitch.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

struct SwitchCase {
    int type;  // 0 video, 1 audio, 2 data, 3 subtitle
    int index;
    const char* refusal;         // null when the switch succeeds
    int video, audio, subtitle;  // open streams afterwards
};

void RunSwitches(TFFPlayer& APlayer, const SwitchCase* ACases, size_t ACount)
{
    TVideoState* is = PlayerCoreOf(APlayer).FVideoState;
    AVFormatContext* ic = is->ic;
    for (size_t n = 0; n < ACount; ++n) {
        const SwitchCase& c = ACases[n];
        SCOPED_TRACE(::testing::Message()
                     << "case " << n << ": type " << c.type << " to " << c.index);
        const std::string before = APlayer.LastErrMsg();
        const int oldAudio = is->audio_stream;
        EXPECT_EQ(SwitchStream(is, c.type, c.index), c.refusal == nullptr);
        const auto errors = TakeLoggedErrors();
        if (c.refusal) {
            EXPECT_EQ(APlayer.LastErrMsg(), c.refusal);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], c.refusal);
        } else {
            EXPECT_EQ(APlayer.LastErrMsg(), before);
            EXPECT_TRUE(errors.empty());
        }
        EXPECT_EQ(is->video_stream, c.video);
        EXPECT_EQ(is->audio_stream, c.audio);
        EXPECT_EQ(is->subtitle_stream, c.subtitle);
        for (int open : {c.video, c.audio, c.subtitle}) {
            if (open < 0)
                continue;
            EXPECT_EQ(ic->streams[open]->discard, AVDISCARD_DEFAULT) << open;
            EXPECT_NE(is->stream_ctx[open], nullptr) << open;
        }
        if (oldAudio >= 0 && oldAudio != c.audio) {
            EXPECT_EQ(ic->streams[oldAudio]->discard, AVDISCARD_ALL);
            EXPECT_EQ(is->stream_ctx[oldAudio], nullptr);
            // The device was opened again for the new stream and plays.
            ASSERT_NE(is->Sound.audio_ctx.load(), nullptr);
            const int64_t seen = PlayerCoreOf(APlayer).Faudio_callback_time;
            EXPECT_TRUE(WaitUntil(
                [&] { return PlayerCoreOf(APlayer).Faudio_callback_time != seen; }, 5000));
        }
    }
}

TEST(PlayerStreamSwitch, SoundPictureAndDataStreams)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // Video 0, mono audio 1..20.
    ASSERT_TRUE(screen.Open(player, "many_streams.mkv", false));
    const SwitchCase cases[] = {
        {1, 1, nullptr, 0, 1, -1},  // the current stream: nothing to do
        {1, 5, nullptr, 0, 5, -1},
        {1, 0, "the stream type is not matched.", 0, 5, -1},
        {1, 21, "the stream index is not valid.", 0, 5, -1},  // the stream count
        {1, -1, "the stream index is not valid.", 0, 5, -1},
        {0, 0, nullptr, 0, 5, -1},
        {0, 3, "the stream type is not matched.", 0, 5, -1},
        {0, -1, "the stream index is not valid.", 0, 5, -1},
        {3, -1, nullptr, 0, 5, -1},  // subtitles are off already
        {3, 2, "the stream type is not matched.", 0, 5, -1},
        {3, -2, "the stream index is not valid.", 0, 5, -1},
        {2, 0, "the current stream is not valid.", 0, 5, -1},  // no data stream open
        {1, 1, nullptr, 0, 1, -1},
    };
    RunSwitches(player, cases, std::size(cases));

    // A sound stream without channels cannot be played.
    AVCodecParameters* par =
        PlayerCoreOf(player).FVideoState.load()->ic.load()->streams[20]->codecpar;
    const int channels = par->ch_layout.nb_channels;
    par->ch_layout.nb_channels = 0;
    const SwitchCase silent[] = {{1, 20, "the audio stream is not invalid.", 0, 1, -1}};
    RunSwitches(player, silent, 1);
    par->ch_layout.nb_channels = channels;
    EXPECT_TRUE(player.Stop(true));
}

TEST(PlayerStreamSwitch, SubtitlesOffAndOnWithoutSound)
{
    TPlayerScreen screen;
    TFFPlayer player;
    // Video 0, subtitles 1.
    ASSERT_TRUE(screen.Open(player, "dvdsub.mkv", false));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    const SwitchCase off[] = {{3, -1, nullptr, 0, -1, -1}};
    RunSwitches(player, off, 1);
    EXPECT_EQ(is->subtitle_stream_changed, 1);
    EXPECT_EQ(is->ic.load()->streams[1]->discard, AVDISCARD_ALL);
    const SwitchCase cases[] = {
        {3, 1, nullptr, 0, -1, 1},
        {1, 0, "the current stream is not valid.", 0, -1, 1},  // no sound open to switch
        {0, 1, "the stream type is not matched.", 0, -1, 1},
    };
    RunSwitches(player, cases, std::size(cases));
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
