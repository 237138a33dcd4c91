// The video output stage between the decoded picture and the encoder: a new
// input size moves the crop bands and the scaler, and the last picture is
// written for its own length.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/vout/VideoOutputStage.h"
#include "tests/engine/vout/VoutTestSupport.h"

namespace {

// Stands for the converter: counts what the stage hands back and moves the
// output's clock as the encoder would.
class TRecordingSink final : public TVideoStageSink {
public:
    struct TWrite {
        int Width, Height, Copies;
        double Luma;
    };
    int64_t SyncOpts = 0;
    int SizeChanges = 0;
    std::vector<TWrite> Writes;
    TVideoSyncInput Sync;  // the clock the next picture is decided on

    TVideoSyncInput SyncInput() override
    {
        Sync.SyncOpts = SyncOpts;
        return Sync;
    }
    void ClockAt(int64_t APts) override { Sync.Pts = APts; }
    void Pushed(int) override {}

    void Decided(const TVideoSyncDecision& ADecision, bool) override
    {
        SyncOpts = ADecision.SyncOpts;
    }
    int WriteCopies(AVFrame* APicture, const AVFrame*, int ACopies) override
    {
        if (!APicture || ACopies <= 0)
            return 0;
        double sum = 0;
        for (int y = 0; y < APicture->height; ++y)
            for (int x = 0; x < APicture->width; ++x)
                sum += APicture->data[0][y * APicture->linesize[0] + x];
        Writes.push_back({APicture->width, APicture->height, ACopies,
                          sum / (APicture->width * APicture->height)});
        SyncOpts += ACopies;
        return ACopies;
    }
    void SizeChanged(const AVFrame&) override { ++SizeChanges; }
    void CropFailed() override { ADD_FAILURE() << "crop failed"; }
};

class VideoOutputStageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }

    void SetUp() override
    {
        Encoder.reset(ffapi::avcodec_alloc_context3(nullptr));
        Encoder->width = 32;
        Encoder->height = 24;
        Encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        Encoder->time_base = {1, 25};
    }

    // A picture whose outer ABorder (top and bottom) and 2 x ABorder (left
    // and right) pixels are black around a grey middle.
    static TestFramePtr Framed(int AWidth, int AHeight, int ABorder)
    {
        TestFramePtr f = NewYuvPicture(AWidth, AHeight);
        for (int y = 0; y < AHeight; ++y)
            for (int x = 0; x < AWidth; ++x) {
                const bool border = y < ABorder || y >= AHeight - ABorder || x < 2 * ABorder ||
                                    x >= AWidth - 2 * ABorder;
                f->data[0][y * f->linesize[0] + x] = border ? 16 : 200;
            }
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < AHeight / 2; ++y)
                std::memset(f->data[p] + y * f->linesize[p], 128, AWidth / 2);
        return f;
    }

    // The sink's clock at APts with sync method AMethod.
    void SetSync(int AMethod, int64_t APts)
    {
        Sink.Sync.Method = AMethod;
        Sink.Sync.Pts = APts;
        Sink.Sync.TimeBase = Encoder->time_base;
    }

    int Push(TVideoOutputStage& AStage, AVFrame* AFrame, int64_t APts, int64_t ALength,
             int AMethod = 1)
    {
        SetSync(AMethod, APts);
        return AStage.Push(AFrame, {APts, ALength, false}, *Encoder, Sink);
    }

    TCodecContextPtr Encoder;
    TRecordingSink Sink;
};

TEST_F(VideoOutputStageTest, ANewInputSizeMovesTheBandsAndTheScaler)
{
    // The scaler, or the filter graph, which Push drains and builds anew.
    for (const bool filters : {false, true}) {
        SCOPED_TRACE(filters ? "filter graph" : "scaler");
        Sink = {};
        TVideoOutputStage stage;
        TVideoStageOptions options;
        options.Bands = {4, 4, 8, 8};
        options.SwsFlags = SWS_BICUBIC;
        options.UseFilters = filters;
        options.Filters = filters ? "null" : "";
        stage.Open({64, 48, {1, 1}, AV_PIX_FMT_YUV420P}, *Encoder, options);

        TestFramePtr first = Framed(64, 48, 4);
        TestFramePtr larger = Framed(128, 96, 8);
        EXPECT_EQ(Push(stage, first.get(), 0, 40000), 1);
        EXPECT_EQ(Push(stage, larger.get(), 40000, 40000), 1);
        EXPECT_EQ(Push(stage, larger.get(), 80000, 40000), 1);
        EXPECT_EQ(stage.Drain({80000, 40000, false}, *Encoder, Sink), 0);

        EXPECT_EQ(Sink.SizeChanges, 1);
        ASSERT_EQ(Sink.Writes.size(), 3u);
        for (const auto& w : Sink.Writes) {
            EXPECT_EQ(w.Width, 32);
            EXPECT_EQ(w.Height, 24);
            // The bands, doubled with the picture, cut the whole border off.
            EXPECT_NEAR(w.Luma, 200, 2);
        }
    }
}

TEST_F(VideoOutputStageTest, TheLastPictureLastsItsOwnLength)
{
    struct TCase {
        const char* Name;
        int Method;
        int64_t Limit;
        int TailCopies;  // copies of the held picture after the first
    };
    const TCase cases[] = {
        {"constant rate, 5 ticks long", 1, INT64_MAX, 4},
        {"cut at the recording's end", 1, 120000, 2},
        {"pass-through holds nothing", 0, INT64_MAX, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Sink = {};
        TVideoOutputStage stage;
        TVideoStageOptions options;
        options.SwsFlags = SWS_BICUBIC;
        stage.Open({64, 48, {1, 1}, AV_PIX_FMT_YUV420P}, *Encoder, options);
        TestFramePtr picture = Framed(64, 48, 0);
        EXPECT_EQ(Push(stage, picture.get(), 0, 200000, c.Method), 1);
        EXPECT_EQ(stage.Holding(), c.Method != 0);
        SetSync(c.Method, 0);
        EXPECT_EQ(stage.WriteTail(c.Limit, Sink), c.TailCopies);
        EXPECT_FALSE(stage.Holding());
        EXPECT_EQ(Sink.SyncOpts, 1 + c.TailCopies);
        // The held copies are the scaled picture the encoder takes.
        for (const auto& w : Sink.Writes)
            EXPECT_EQ(w.Width, 32);
    }
}

}  // namespace
