// The picture stage before encoding: counting, deinterlacing, the custom hook
// with its stop and write-back, and the frame-hook chain.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/hooks/FrameHookPreProcess.h"
#include "tests/engine/hooks/TestPicture.h"

namespace {

// The stage is built with the fixture itself, so its log lines carry the fixture as sender
// (checked in the raising-hook test); it is a member declared after the base's libraries are
// loaded, so it can use them.
class PreProcess : public TConverterLibraries {
protected:
    // Adds the test hook library with one argument to the stage's chain.
    void AddFrameHook(const char* argument)
    {
        std::string path = HOOK_FULL, arg = argument;
        // TestHook's Configure reads its argument from argv[1], so argv[0] holds the library path;
        // argc 2 counts both, and the trailing null ends the list.
        char* argv[] = {path.data(), arg.data(), nullptr};
        ASSERT_EQ(FrameHookAdd(stage.FrameHooks, 2, argv), 0);
        // Adding a hook does not by itself make the stage run the chain; this flag does, and the
        // stop test below shows the stage clearing it.
        stage.UsingVHook = true;
    }
    TPreProcessStage stage{this};
};

}  // namespace

TEST_F(PreProcess, WithNoStageThePictureIsOnlyCounted)
{
    TTestPicture input(AV_PIX_FMT_YUV420P, 16, 16);
    input.Fill(50);
    for (int i = 1; i <= 3; ++i) {
        // A fresh copy of the picture struct each call, because PreProcessVideoFrame may repoint
        // its planes at a copy of its own.
        TAVPicture picture = input.Picture;
        stage.PreProcessVideoFrame(picture, input.Format, 16, 16, i * 40000);
        // With no hook and no deinterlacing, the same plane pointer comes back: nothing is copied.
        EXPECT_EQ(picture.data[0], input.Picture.data[0]);
        // The counter rises on every call, so after call i it reads i.
        EXPECT_EQ(stage.HookFrameNumber(), i);
    }
}

TEST_F(PreProcess, ACustomHookThatStopsAtPictureThreeGetsThreeAndTheChainStopsToo)
{
    AddFrameHook("10");
    std::vector<int> numbers;
    std::vector<int64_t> times;
    stage.CustomHook = [&](TBitmap* bitmap, int frameNumber, int64_t pts, bool& update,
                           bool& stopHook) {
        EXPECT_TRUE(update);
        EXPECT_FALSE(stopHook);
        EXPECT_EQ(bitmap->Width(), 16);
        numbers.push_back(frameNumber);
        times.push_back(pts);
        // Asking to stop on picture 3 drops the custom hook and turns the frame-hook chain off
        // too, so pictures 4 and 5 pass untouched.
        stopHook = frameNumber == 3;
    };
    TTestPicture input(AV_PIX_FMT_YUV420P, 16, 16);
    input.Fill(50);
    for (int i = 1; i <= 5; ++i) {
        TAVPicture picture = input.Picture;
        stage.PreProcessVideoFrame(picture, input.Format, 16, 16, i * 40000);
        if (i > 3) {
            // Neither the custom hook nor the +10 frame hook touches it.
            EXPECT_EQ(picture.data[0], input.Picture.data[0]) << i;
            EXPECT_EQ(picture.data[0][0], 50) << i;
        }
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    // Times pass through unchanged: picture i carries i * 40000.
    EXPECT_EQ(times, (std::vector<int64_t>{40000, 80000, 120000}));
    // The counter still counts pictures 4 and 5 after the hooks have stopped.
    EXPECT_EQ(stage.HookFrameNumber(), 5);
    EXPECT_FALSE(stage.CustomHook);
    EXPECT_FALSE(stage.UsingVHook);
}

TEST_F(PreProcess, WhatTheHookDrawsReachesTheEncodedPictureOnlyWithUpdate)
{
    struct TCase {
        AVPixelFormat Format;
        int Width;
        bool Update;
        int MinLuma, MaxLuma;  // of the picture passed on
    };
    // For BGR24 the check reads data[0] as bytes, so it covers the first Width bytes of each
    // packed row; with update off, those bytes keep the fill value 50 in both formats.
    const TCase cases[] = {
        {AV_PIX_FMT_YUV420P, 16, true, 230, 240},  // white in limited-range YUV
        {AV_PIX_FMT_YUV420P, 16, false, 50, 50},
        {AV_PIX_FMT_BGR24, 16, true, 255, 255},  // rows laid out unlike the bitmap's
        {AV_PIX_FMT_BGR24, 32, true, 255, 255},  // rows that are the bitmap's
        {AV_PIX_FMT_BGR24, 16, false, 50, 50},
    };
    for (const TCase& c : cases) {
        // A fresh stage per case, so no hook or state carries over from the case before.
        TPreProcessStage hooked(this);
        hooked.CustomHook = [&](TBitmap* bitmap, int, int64_t, bool& update, bool&) {
            for (int y = 0; y < bitmap->Height(); ++y)
                memset(bitmap->ScanLine(y), 255, bitmap->Width() * 3);
            update = c.Update;
        };
        TTestPicture input(c.Format, c.Width, 16);
        input.Fill(50);
        // A snapshot of the source, to prove the hook's drawing lands only in a copy.
        const std::vector<uint8_t> before = input.Bytes();
        TAVPicture picture = input.Picture;
        hooked.PreProcessVideoFrame(picture, c.Format, c.Width, 16, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < c.Width; ++x) {
                const int luma = picture.data[0][y * picture.linesize[0] + x];
                ASSERT_GE(luma, c.MinLuma) << c.Format << " " << c.Width << " " << c.Update;
                ASSERT_LE(luma, c.MaxLuma) << c.Format << " " << c.Width << " " << c.Update;
            }
        // The decoder's picture itself is never written.
        EXPECT_EQ(input.Bytes(), before);
    }
}

TEST_F(PreProcess, AHookThatRaisesIsLoggedThePictureGoesOnAndTheNextCallsItAgain)
{
    int calls = 0;
    // The hook paints row 0 and then throws before it can set update.
    stage.CustomHook = [&](TBitmap* bitmap, int, int64_t, bool&, bool&) {
        ++calls;
        memset(bitmap->ScanLine(0), 255, bitmap->Width() * 3);
        throw std::runtime_error("boom");
    };
    TTestPicture input(AV_PIX_FMT_YUV420P, 16, 16);
    input.Fill(50);
    for (int i = 0; i < 2; ++i) {
        TAVPicture picture = input.Picture;
        stage.PreProcessVideoFrame(picture, input.Format, 16, 16, 0);
        // Row 0 still reads 50: nothing the hook drew before throwing reaches the picture.
        EXPECT_EQ(LumaColumn(picture, 16), std::vector<int>(16, 50));
    }
    // Unlike stopHook, a throw does not drop the hook; it runs again on the second picture.
    EXPECT_EQ(calls, 2);
    const std::vector<std::string> texts = log.Texts();
    // Each failure logs the fixed prefix followed by the exception's what() text.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error occurs OnCustomHook: boom"), 2);
    EXPECT_EQ(log.Lines().back().Sender, this);
    EXPECT_EQ(log.Lines().back().LogLevel, llError);
}

TEST_F(PreProcess, DeinterlacingFeedsTheHooksAndAFailureLeavesAPlainCopy)
{
    // Combed 8x8 gray: the deinterlaced copy has no comb, and the +10 hook
    // runs on it.
    AddFrameHook("10");
    stage.Deinterlace = true;
    TTestPicture gray(AV_PIX_FMT_GRAY8, 8, 8);
    for (int y = 0; y < 8; ++y)
        memset(gray.Row(0, y), (y & 1) ? 235 : 16, 8);
    const std::vector<uint8_t> before = gray.Bytes();
    TAVPicture picture = gray.Picture;
    stage.PreProcessVideoFrame(picture, gray.Format, 8, 8, 0);
    // 26 is the deinterlaced value 16 plus the hook's 10, in every row.
    EXPECT_EQ(LumaColumn(picture, 8), std::vector<int>(8, 26));
    // The deinterlaced copy is a new buffer; the gray source stays combed.
    EXPECT_EQ(gray.Bytes(), before);
    EXPECT_TRUE(log.Texts().empty());

    // A packed format cannot be deinterlaced: logged, and the hook still
    // works on a copy, never on the decoder's picture.
    TTestPicture rgb(AV_PIX_FMT_RGB24, 8, 8);
    rgb.Fill(100);
    picture = rgb.Picture;
    stage.PreProcessVideoFrame(picture, rgb.Format, 8, 8, 0);
    // Exactly one log line for the whole test, since the gray picture logged none.
    ASSERT_EQ(log.Texts(), std::vector<std::string>{"Deinterlacing failed."});
    EXPECT_EQ(log.Lines()[0].LogLevel, llError);
    EXPECT_NE(picture.data[0], rgb.Picture.data[0]);
    // 110 is 100 plus the hook's 10: the hook ran on the plain copy, adding to the first Width
    // bytes of each packed row.
    EXPECT_EQ(LumaColumn(picture, 8), std::vector<int>(8, 110));
    // The decoder's RGB bytes still hold 100.
    EXPECT_EQ(rgb.Row(0, 0)[0], 100);
}
