// A subtitle track converted into a container that has a subtitle codec of
// its own, with no subtitle codec named: the container's codec is used when
// it can encode the track's kind (text or bitmap); otherwise the track is
// left out with a log line and the rest converts.

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

// The engine's log lines, collected on the thread that writes them.
struct TLogText {
    std::mutex Lock;  // guards Text
    std::string Text;
    TLogText()
    {
        GetFFLogger().SetOnLog([this](const void*, uint32_t, TLogLevel, const std::string& ALine) {
            std::lock_guard lock(Lock);
            Text += ALine + "\n";
        });
    }
    ~TLogText() { GetFFLogger().SetOnLog({}); }
    bool Contains(const std::string& APart)
    {
        std::lock_guard lock(Lock);
        return Text.find(APart) != std::string::npos;
    }
};

using SubtitleDefault = TTranscodeTest;

}  // namespace

TEST_F(SubtitleDefault, TheContainersCodecWhenItFitsElseTheTrackIsLeftOut)
{
    const struct {
        const char* Input;
        const char* Output;
        const char* Subtitle;  // the written subtitle codec; null: none written
        bool Video;
    } cases[] = {
        {"subs.srt", "text.mkv", "ass", false},
        {"dvdsub.mkv", "bitmap.mkv", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Input) + " -> " + c.Output);
        TLogText log;
        TTestTranscoder ffmpeg;
        RunConversion(ffmpeg, {c.Input}, InFolder(c.Output));
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const std::vector<TStreamScan> scan = ScanFile(InFolder(c.Output));
        const TStreamScan* subtitle = FindStream(scan, AVMEDIA_TYPE_SUBTITLE);
        if (c.Subtitle) {
            ASSERT_NE(subtitle, nullptr);
            EXPECT_EQ(subtitle->Codec, c.Subtitle);
            EXPECT_EQ(subtitle->Packets, 2);
        } else {
            EXPECT_EQ(subtitle, nullptr);
            EXPECT_TRUE(log.Contains("The subtitle track is left out"));
        }
        EXPECT_EQ(FindStream(scan, AVMEDIA_TYPE_VIDEO) != nullptr, c.Video);
    }
}
