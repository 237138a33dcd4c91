// The reports and the statistics file of whole video conversions.

#include <fstream>
#include <sstream>

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

class ReportConvert : public TTranscodeTest {
protected:
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ReportConvert, VideoReportsStartWithTheFirstPicture)
{
    struct TReport {
        int File, Frame, Fps;
        float Quality;
        int64_t Duration;
    };
    std::vector<TReport> reports;
    TTestTranscoder ffmpeg;
    ffmpeg.ReportInterval = 0;
    ffmpeg.OnProgress = [&](TCustomFFmpeg*, int file, int frame, int fps, float quality, float,
                            int64_t, int64_t duration, int64_t) {
        reports.push_back({file, frame, fps, quality, duration});
    };
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, InFolder("out.avi"));
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    ASSERT_GE(reports.size(), 2u);
    for (const TReport& r : reports) {
        EXPECT_GE(r.Frame, 1);
        EXPECT_GE(r.Fps, 0);
        EXPECT_GT(r.Quality, 0);  // the encoder's quantiser of the last picture
    }
    EXPECT_EQ(reports.front().File, 0);
    EXPECT_EQ(reports.back().File, -1);
    // 50 pictures, the first written twice: in AVI the pictures follow the
    // MP3 encoder's delay (engine/transcoder/EncoderDelay.h).
    EXPECT_EQ(reports.back().Frame, 51);
    EXPECT_NEAR(reports.back().Duration / 1e6, 2.0, 0.1);
}

// An ASS subtitle from 0 s, the pictures and the sound from 0.3 s for 2 s:
// the total is the 2 s that the output's time covers, with the subtitles
// (Matroska) or without (AVI); it counted the subtitle's lead, 2.3 s.
TEST_F(ReportConvert, TheTotalIsTheLengthOfWhatIsConverted)
{
    for (const char* output : {"subtitle_first.avi", "subtitle_first.mkv"}) {
        SCOPED_TRACE(output);
        std::vector<int64_t> totals;
        TTestTranscoder ffmpeg;
        ffmpeg.ReportInterval = 0;
        ffmpeg.OnProgress = [&](TCustomFFmpeg*, int, int, int, float, float, int64_t, int64_t,
                                int64_t total) { totals.push_back(total); };
        RunConversion(ffmpeg, {"subtitle_first.mkv"}, InFolder(output));
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        ASSERT_GE(totals.size(), 2u);
        for (const int64_t total : totals)
            EXPECT_EQ(total, 2000000);
    }
}

TEST_F(ReportConvert, StatisticsFileIsCreatedNotReused)
{
    const std::string stats = InFolder("vstats_120000.log");
    TTestTranscoder ffmpeg;
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, InFolder("first.avi"),
                  [&](TTestTranscoder& f) { f.State().Fvstats_filename = stats; });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    ffmpeg.Cleanup();  // closes the statistics file
    const std::string written = Contents(stats);
    std::istringstream lines(written);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.rfind("frame= ", 0), 0u) << line;
        EXPECT_NE(line.find(" type= "), std::string::npos) << line;
    }
    EXPECT_EQ(count, 50);

    // a second job naming the same file fails instead of writing into it
    TTestTranscoder second;
    RunConversion(second, {"mpeg4_mp2.avi"}, InFolder("second.avi"),
                  [&](TTestTranscoder& f) { f.State().Fvstats_filename = stats; });
    EXPECT_FALSE(second.Finished());
    EXPECT_EQ(second.FatalMessage(), "fopen fail: " + stats);
    EXPECT_EQ(Contents(stats), written);
}

TEST_F(ReportConvert, StatisticsFileHasALineForPicturesTheFiltersHeldBack)
{
    // "reverse" holds every picture until the end of the input: each one
    // still gets its line when the filters are drained.
    const std::string stats = InFolder("vstats_reverse.log");
    TTestTranscoder ffmpeg;
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, InFolder("reversed.avi"), [&](TTestTranscoder& f) {
        f.State().Fvstats_filename = stats;
        f.State().Fvfilters = "reverse";
    });
    ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    ffmpeg.Cleanup();  // closes the statistics file
    std::istringstream lines(Contents(stats));
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind("frame= ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(count, 50);
}

}  // namespace
