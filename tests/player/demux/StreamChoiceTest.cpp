// Which streams a playback opens: the wanted one of its type, else the
// demuxer's best (the first of equals), with the disable switches; a file
// left with neither sound nor picture does not open.
#include <gtest/gtest.h>

#include <string>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"

namespace {

struct ChoiceCase {
    const char* clip;
    int wantedVideo, wantedAudio, wantedSubtitle;
    bool disableAudio, disableVideo;
    int video, audio, subtitle;  // indexes opened; the open fails when video and audio are -1
};

TEST(PlayerStreamChoice, WantedBestAndDisabledStreams)
{
    TPlayerScreen screen;
    // many_streams.mkv: video 0, audio 1..20; dvdsub.mkv: video 0, subtitles 1.
    const ChoiceCase cases[] = {
        {"mpeg4_mp2.avi", -1, -1, -1, false, false, 0, 1, -1},
        {"mpeg4_mp2.avi", -1, -1, -1, true, false, 0, -1, -1},
        {"mpeg4_mp2.avi", -1, -1, -1, false, true, -1, 1, -1},
        {"many_streams.mkv", -1, -1, -1, false, false, 0, 1, -1},
        {"many_streams.mkv", -1, 4, -1, false, false, 0, 5, -1},
        {"many_streams.mkv", -1, 20, -1, false, false, 0, -1, -1},
        {"many_streams.mkv", 1, -1, -1, false, false, -1, 1, -1},
        {"dvdsub.mkv", -1, -1, -1, false, false, 0, -1, 1},
        {"dvdsub.mkv", -1, -1, 1, false, false, 0, -1, -1},
        {"dvdsub.mkv", -1, -1, -1, false, true, -1, -1, -1},
        {"pcm16_stereo.wav", -1, 1, -1, false, false, -1, -1, -1},
        {"still.png", -1, -1, -1, false, false, 0, -1, -1},
    };
    TFFPlayer player;
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.clip << " wanted " << c.wantedVideo << "/" << c.wantedAudio << "/"
                     << c.wantedSubtitle << " disabled " << c.disableAudio << "/"
                     << c.disableVideo);
        // Wanted streams last one playback; the disable switches stay.
        player.Setwanted_stream(AVMEDIA_TYPE_VIDEO, c.wantedVideo);
        player.Setwanted_stream(AVMEDIA_TYPE_AUDIO, c.wantedAudio);
        player.Setwanted_stream(AVMEDIA_TYPE_SUBTITLE, c.wantedSubtitle);
        player.SetDisableAudio(c.disableAudio);
        player.SetDisableVideo(c.disableVideo);
        const std::string file = ClipPath(c.clip);
        const bool opened = player.Open(U16(file), screen.Handle(), true);
        if (c.video < 0 && c.audio < 0) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(player.LastErrMsg(), file + ": could not open codecs, no stream to play.");
            TakeLoggedErrors();
            continue;
        }
        ASSERT_TRUE(opened) << player.LastErrMsg();
        TVideoState* is = PlayerCoreOf(player).FVideoState;
        EXPECT_EQ(is->video_stream, c.video);
        EXPECT_EQ(is->audio_stream, c.audio);
        EXPECT_EQ(is->subtitle_stream, c.subtitle);
        // Only the chosen streams reach the queues, each with its decoder.
        AVFormatContext* ic = is->ic;
        for (unsigned i = 0; i < ic->nb_streams; ++i) {
            const bool chosen = static_cast<int>(i) == c.video || static_cast<int>(i) == c.audio ||
                                static_cast<int>(i) == c.subtitle;
            EXPECT_EQ(ic->streams[i]->discard, chosen ? AVDISCARD_DEFAULT : AVDISCARD_ALL) << i;
            EXPECT_EQ(is->stream_ctx[i] != nullptr, chosen) << i;
        }
        EXPECT_EQ(is->IsImage2, std::string(c.clip) == "still.png" ? 1 : 0);
        EXPECT_EQ(is->IsDevice, 0);
        EXPECT_TRUE(player.Stop(true));
        EXPECT_TRUE(TakeLoggedErrors().empty());
    }
}

}  // namespace
