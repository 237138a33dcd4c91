// Streams whose picture size changes midway (joined recordings, broadcast
// captures) into an output that keeps the first size, with and without a
// filter text: every picture is written, scaled to the one output size.

#include <set>
#include <utility>

#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/engine/support/WrittenVideo.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

using SizeChangeKeepsGoing = TTranscodeTest;

struct TSizeChangeCase {
    const char* Name;
    TPictureRun First, Then;
    const char* Filters;  // "" for none
    int CropTop = 0, CropBottom = 0;
};

int MeanLuma(const TFrameInfo& AInfo, int AFirstRow, int ARows)
{
    long sum = 0;
    for (int row = AFirstRow; row < AFirstRow + ARows; ++row)
        for (int x = 0; x < AInfo.Width; ++x)
            sum +=
                AInfo.Picture.data[0][static_cast<ptrdiff_t>(row) * AInfo.Picture.linesize[0] + x];
    return static_cast<int>(sum / (static_cast<long>(ARows) * AInfo.Width));
}

// Dark in its top quarter and bright in its bottom quarter, as the input's
// pictures were: the whole picture scaled, nothing else in it.
bool DarkAboveBrightBelow(const TFrameInfo& AInfo)
{
    const int quarter = AInfo.Height / 4;
    return MeanLuma(AInfo, 0, quarter) < PictureRunTop + 20 &&
           MeanLuma(AInfo, AInfo.Height - quarter, quarter) > PictureRunBottom - 20;
}

TEST_F(SizeChangeKeepsGoing, EveryPictureAtTheFirstSize)
{
    const TSizeChangeCase cases[] = {
        {"grows", {176, 144, 5}, {352, 288, 5}, ""},
        {"shrinks", {352, 288, 5}, {176, 144, 5}, ""},
        {"grows_filtered", {176, 144, 5}, {352, 288, 5}, "hflip"},
        // The filters were set up for 352x88: the smaller pictures must not
        // reach them at another size.
        {"shrinks_cropped_filtered", {352, 288, 5}, {176, 144, 5}, "hflip", 100, 100},
    };
    for (const TSizeChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string in = InFolder(std::string(c.Name) + ".m2v");
        WritePictureRuns(in, {c.First, c.Then});
        std::vector<std::string> failures;
        bool logged = false;
        GetFFLogger().SetOnLog(
            [&](const void*, uint32_t, TLogLevel ALevel, const std::string& AText) {
                if (AText.find("frame size changed") != std::string::npos)
                    logged = true;
                else if (ALevel <= llError)
                    failures.push_back(AText);
            });
        TTestTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(in)) << ffmpeg.LastErrMsg();
        ffmpeg.SetVideoCodec("mpeg4");
        ffmpeg.State().Fvfilters = c.Filters;
        ffmpeg.State().Fframe_topBand = c.CropTop;
        ffmpeg.State().Fframe_bottomBand = c.CropBottom;
        const int width = c.First.Width;
        const int height = c.First.Height - c.CropTop - c.CropBottom;
        ffmpeg.State().Fframe_height = height;
        const std::string out = InFolder(std::string(c.Name) + ".avi");
        ASSERT_GT(ffmpeg.OpenOutputFile(out, false), 0) << ffmpeg.LastErrMsg();
        ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
        GetFFLogger().SetOnLog({});
        EXPECT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        EXPECT_TRUE(logged);
        EXPECT_EQ(failures, std::vector<std::string>());
        int alike = 0;
        const TWrittenVideo w = ReadWrittenVideo(
            out, [&](const TFrameInfo& AInfo) { alike += DarkAboveBrightBelow(AInfo); });
        // The decoder gives the first picture a frame in and loses the last
        // one before the new size, whose place the picture before it holds:
        // the output lasts up to the last picture's end, a frame more.
        EXPECT_EQ(w.Pictures, c.First.Count + c.Then.Count + 1);
        EXPECT_EQ(w.Sizes, (std::set<std::pair<int, int>>{{width, height}}));
        EXPECT_EQ(alike, w.Pictures);
    }
}

}  // namespace
