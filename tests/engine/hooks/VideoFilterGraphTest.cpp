// The video filter graph: the built-in crop and scale, the user's text, the
// sink's pixel format, failures, and one graph per pair of streams.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/ErrorCodes.h"
#include "engine/hooks/VideoFilterGraph.h"
#include "platform/Exceptions.h"
#include "tests/engine/support/EngineTestEnvironment.h"

namespace {

// Both pixel formats are YUV420P, and the filter text defaults to "null".
TVideoFilterParams Params(int inW, int inH, int outW, int outH, std::string filters = "null")
{
    TVideoFilterParams p;
    p.InWidth = inW;
    p.InHeight = inH;
    p.InPixFmt = AV_PIX_FMT_YUV420P;
    p.OutWidth = outW;
    p.OutHeight = outH;
    p.OutPixFmt = AV_PIX_FMT_YUV420P;
    p.Filters = std::move(filters);
    return p;
}

using TFramePtr = TAVFramePtr;

// A picture whose luma row y holds the value y, with the given time.
TFramePtr RowNumberedPicture(int width, int height, int64_t pts)
{
    TFramePtr frame(ffapi::av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->pts = pts;
    EXPECT_EQ(ffapi::av_frame_get_buffer(frame.get(), 0), 0);
    // The row value wraps at 256, so in a 576-row picture row 300 holds 44.
    for (int y = 0; y < height; ++y)
        memset(frame->data[0] + y * frame->linesize[0], y & 0xFF, width);
    // Chroma is set to 128 on half-size planes, which assumes even sizes.
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < height / 2; ++y)
            memset(frame->data[plane] + y * frame->linesize[plane], 128, width / 2);
    return frame;
}

class VideoFilterGraph : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }
};

}  // namespace

// No steps at all when the sizes match and nothing is cropped; otherwise the crop comes before the
// scale.
TEST(VideoFilterSteps, CropCutsTheBandsThenScaleBringsItToTheOutputSize)
{
    struct TCase {
        const char* Name;
        TVideoFilterParams Params;
        std::vector<TFilterStep> Steps;
    };
    // 576 rows minus 8 give 568, the output height, so only a crop step is expected.
    TVideoFilterParams top8 = Params(720, 576, 720, 568);
    top8.CropTop = 8;
    // Cropped size 720-4-2 = 714 by 576-8-8 = 560 at x 4, y 8, then scaled to 352x288; unset
    // SwsFlags yields flags=4, SWS_BICUBIC in libswscale.
    TVideoFilterParams bands = Params(720, 576, 352, 288);
    bands.CropTop = 8;
    bands.CropBottom = 8;
    bands.CropLeft = 4;
    bands.CropRight = 2;
    TVideoFilterParams fastScaler = Params(640, 480, 320, 240);
    // SWS_FAST_BILINEAR is 1 in libswscale, so flags=1 appears in the scale step.
    fastScaler.SwsFlags = SWS_FAST_BILINEAR;
    const std::vector<TCase> cases = {
        {"equal size", Params(640, 480, 640, 480), {}},
        {"resize", Params(640, 480, 320, 240), {{"scale", "w=320:h=240:flags=4"}}},
        {"scaler flags", fastScaler, {{"scale", "w=320:h=240:flags=1"}}},
        {"crop 0:8", top8, {{"crop", "w=720:h=568:x=0:y=8"}}},
        {"crop and resize",
         bands,
         {{"crop", "w=714:h=560:x=4:y=8"}, {"scale", "w=352:h=288:flags=4"}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BuiltInFilterSteps(c.Params), c.Steps) << c.Name;
}

TEST_F(VideoFilterGraph, CropOfEightRowsGivesTheCroppedPictureAtItsTime)
{
    TVideoFilterParams params = Params(720, 576, 720, 568);
    params.CropTop = 8;
    TVideoFilterGraph graph;
    // ConfigureFilters returns 0 on success; on failure LastErrMsg says why.
    ASSERT_EQ(graph.ConfigureFilters(params), 0) << graph.LastErrMsg();
    EXPECT_EQ(graph.OutputWidth(), 720);
    EXPECT_EQ(graph.OutputHeight(), 568);

    TFramePtr in = RowNumberedPicture(720, 576, 40000);
    ASSERT_EQ(graph.SendPicture(in.get()), 0);
    TFramePtr out(ffapi::av_frame_alloc());
    int64_t pts = 0;
    // 1 means a picture was delivered and pts was set; -1 (below) means none is pending.
    ASSERT_EQ(graph.GetFilteredVideoPicture(out.get(), pts), 1);
    EXPECT_EQ(pts, 40000);
    EXPECT_EQ(out->width, 720);
    EXPECT_EQ(out->height, 568);
    // The picture is row-numbered, so a value of 8 shows rows 0 to 7 were cut.
    EXPECT_EQ(out->data[0][0], 8);  // the first row kept is row 8
    // out must be unreferenced before it is filled again.
    ffapi::av_frame_unref(out.get());
    EXPECT_EQ(graph.GetFilteredVideoPicture(out.get(), pts), -1);  // nothing more now
}

TEST_F(VideoFilterGraph, TheUserTextDecidesTheSizeAndTheSinkTheEncodersFormat)
{
    // The user's scale text sets the output size, even though OutWidth and OutHeight say 320x240.
    TVideoFilterParams params = Params(320, 240, 320, 240, "scale=160:120");
    params.OutPixFmt = AV_PIX_FMT_GRAY8;
    TVideoFilterGraph graph;
    ASSERT_EQ(graph.ConfigureFilters(params), 0) << graph.LastErrMsg();
    EXPECT_EQ(graph.OutputWidth(), 160);
    EXPECT_EQ(graph.OutputHeight(), 120);

    TFramePtr in = RowNumberedPicture(320, 240, 0);
    ASSERT_EQ(graph.SendPicture(in.get()), 0);
    TFramePtr out(ffapi::av_frame_alloc());
    int64_t pts = -1;
    ASSERT_EQ(graph.GetFilteredVideoPicture(out.get(), pts), 1);
    // The sink converts to OutPixFmt, so the picture comes out as GRAY8 although the input is
    // YUV420P.
    EXPECT_EQ(out->format, AV_PIX_FMT_GRAY8);
    EXPECT_EQ(out->width, 160);
}

TEST_F(VideoFilterGraph, ABadFilterTextFailsWithTheOpeningMessage)
{
    for (const char* text : {"nosuchfilter", "scale=w=", "[in]null[x]"}) {
        TVideoFilterGraph graph;
        // ConfigureFilters reports a bad text as -1 and leaves the graph unconfigured; Open
        // reports the same text by throwing.
        EXPECT_EQ(graph.ConfigureFilters(Params(320, 240, 320, 240, text)), -1) << text;
        EXPECT_FALSE(graph.Configured());
        try {
            graph.Open(Params(320, 240, 320, 240, text));
            ADD_FAILURE() << text << " opened";
        } catch (const FFmpegException& e) {
            const std::string message = e.what();
            // rfind from position 0 returning 0 checks that the message starts with the prefix.
            EXPECT_EQ(message.rfind("Error opening filters: ", 0), 0u) << message;
            // Something must follow the prefix: the library's description of the failure.
            EXPECT_GT(message.size(), std::string("Error opening filters: ").size()) << message;
        }
    }
}

// The kind of the failure goes with it, so the window can say what it was.
TEST_F(VideoFilterGraph, AFailureCarriesTheLibrarysCodeInWordsAndInTheException)
{
    TVideoFilterGraph graph;
    ASSERT_EQ(graph.ConfigureFilters(Params(320, 240, 320, 240, "nosuchfilter")), -1);
    // A negative library code, kept after the failed configure.
    const int code = graph.LastErrCode();
    EXPECT_LT(code, 0);
    // The message is built from the failing function's name and the code.
    EXPECT_EQ(graph.LastErrMsg(), AVErrorMessage("avfilter_graph_parse_ptr()", code));
    try {
        graph.Open(Params(320, 240, 320, 240, "nosuchfilter"));
        ADD_FAILURE() << "opened";
    } catch (const FFmpegException& e) {
        EXPECT_EQ(e.ErrorCode(), code);
    }
    // A later successful configure resets the code to 0.
    ASSERT_EQ(graph.ConfigureFilters(Params(320, 240, 320, 240)), 0);
    EXPECT_EQ(graph.LastErrCode(), 0);
}

TEST_F(VideoFilterGraph, EachPairOfStreamsHasAGraphOfItsOwn)
{
    // One input encoded into two outputs of different sizes.
    TVideoFilterGraph toSmall, toLarge;
    // Two graphs on one input, each keeping its own output size.
    ASSERT_EQ(toSmall.ConfigureFilters(Params(320, 240, 160, 120)), 0);
    ASSERT_EQ(toLarge.ConfigureFilters(Params(320, 240, 640, 480)), 0);
    TFramePtr in = RowNumberedPicture(320, 240, 0);
    TFramePtr out(ffapi::av_frame_alloc());
    int64_t pts = 0;
    for (int i = 0; i < 3; ++i) {
        in->pts = i * 40000;
        ASSERT_EQ(toSmall.SendPicture(in.get()), 0);
        ASSERT_EQ(toLarge.SendPicture(in.get()), 0);
        ASSERT_EQ(toSmall.GetFilteredVideoPicture(out.get(), pts), 1);
        EXPECT_EQ(out->width, 160);
        ffapi::av_frame_unref(out.get());
        ASSERT_EQ(toLarge.GetFilteredVideoPicture(out.get(), pts), 1);
        EXPECT_EQ(out->width, 640);
        // The time passes through unchanged for each of the three pictures.
        EXPECT_EQ(pts, i * 40000);
        ffapi::av_frame_unref(out.get());
    }
}
