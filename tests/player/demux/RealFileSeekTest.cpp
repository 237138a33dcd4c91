// Seeks in real files land where they are asked to: on the key frame at or
// before the target, or, asked for any frame, on the picture that covers it.
// The files have what the generated clips lack: a stream that starts after 0
// with a stamped second key frame (TS), a lone key frame (FLV), dropped
// pictures (AVI, and a capture's empty chunks), pictures spaced unevenly (a
// slow-motion phone video, a Matroska file whose average rate reads 1000
// fps), an edit list that starts on a picture that is not a key frame, and
// one picture a second with B-pictures behind an edit list, whose key frames
// are not IDR pictures (the decoder keeps back the last pictures it decodes
// from one), pictures stamped a thousand hours after the sound and stored
// after all of it (ASF), and FLAC whose reader refuses places in the last
// frame. After the end, the window's Seek(0) and pause show the first picture
// again (or one the sound handed to the device meanwhile reached) and the
// file plays once more.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "tests/fixtures/RealMedia.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"
#include "tests/player/support/StateLog.h"
#include "tests/player/support/WindowRewind.h"

namespace {

struct TSeekCase {
    int64_t Target;  // microseconds from the file's start
    int64_t Key;     // the stamp of the picture a seek to a key frame shows
    int64_t Exact;   // and of the one a seek for any frame shows
};

struct TRealSeeks {
    const char* File;
    std::vector<TSeekCase> Seeks;  // in this order
};

const TRealSeeks RealSeeks[] = {
    // Key frames at 0, 0.333 and 0.666 s, a picture every 1/30 s.
    {"ts/sample_h264.ts",
     {{500000, 333333, 500000},
      {0, 0, 0},
      {285000, 0, 266666},
      {50000, 0, 33333},
      {340000, 333333, 333333},
      {200000, 0, 200000},
      {100000, 0, 100000},
      {166666, 0, 166666},
      {700000, 666666, 700000},
      {0, 0, 0}}},
    // One key frame.
    {"flv/sample.flv", {{500000, 0, 500000}, {120000, 0, 100000}, {0, 0, 0}}},
    // No pictures at 0.042 and 0.083 s: the first covers up to 0.125 s.
    {"avi/sample.avi", {{1000000, 834167, 959292}, {100000, 0, 0}, {300000, 0, 291958}, {0, 0, 0}}},
    // The first picture lasts 0.325 s, the others 1/30 s; marked 30 fps.
    {"mp4/sample_android_slow_motion.mp4",
     {{340000, 0, 325344}, {100000, 0, 0}, {300000, 0, 0}, {500000, 0, 492011}}},
    // Pictures 1/30 s apart, the average rate read as 1000 fps.
    {"mkv/sample.mkv", {{120000, 0, 100000}, {650000, 0, 633000}, {0, 0, 0}}},
    // Key frames at -0.033 and 1.035 s; the demuxer's seek to a target past
    // the second lands on the first.
    {"mp4/sample_edit_list_no_sync_frame_before_edit.mp4",
     {{1200000, 1035000, 1168333}, {1400000, 1035000, 1368333}, {2000000, 1035000, 1968333}}},
    // Key frames at 2, 5, 8 and 11 s, each led by two B-pictures that need
    // the key frame before; the first (at -1 s) lies before the edit.
    {"mp4/iibbibb_editlist_videoonly.mp4",
     {{3700000, 2000000, 3000000},
      {0, 0, 0},
      {500000, 0, 0},
      {1000000, 0, 1000000},
      {10500000, 8000000, 10000000},
      {11500000, 11000000, 11000000}}},
    // 195 s of sound, then 21 s of pictures stamped from 3,600,000 s, a key
    // frame every 0.8 s: the pictures play from the start, beside the sound,
    // and streams stamped apart play from the target on, whatever the seek.
    {"wmv/asf_video_stamped_1000h.wmv",
     {{5000000, 5000000, 5000000},
      {12300000, 12266000, 12266000},
      {0, 0, 0},
      {21000000, 21000000, 21000000}}},
    // A capture: 68 pictures on a grid of 66,667 us with empty chunks
    // between (pictures at places 72, 177 and 361 among others), key frames
    // at places 0, 160 and 328.
    {"avi/tree.avi",
     {{5000000, 0, 4800024},
      {12000000, 10666720, 11800059},
      {24500000, 21866776, 24066787},
      {0, 0, 0}}},
};

TEST(PlayerRealFileSeeks, ASeekShowsTheKeyFrameOrThePictureThatCoversItsTarget)
{
    TPlayerScreen screen;
    for (const TRealSeeks& file : RealSeeks) {
        SCOPED_TRACE(file.File);
        TFFPlayer player;
        TStateLog states(player);
        ASSERT_TRUE(screen.OpenReal(player, file.File, true));
        int64_t pts = -1;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(pts), pts >= 0; }));
        EXPECT_EQ(pts, 0) << "the first picture";
        for (const TSeekCase& seek : file.Seeks)
            for (const bool any : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "seek to " << seek.Target << (any ? ", any" : ""));
                player.Seek(seek.Target, any ? TSeekFlags{TSeekFlag::sfAny} : TSeekFlags{}, true);
                player.CurrentFrame(pts);
                EXPECT_EQ(pts, any ? seek.Exact : seek.Key);
            }
        EXPECT_FALSE(states.Has(psEnd));
        EXPECT_TRUE(player.Stop(true));
    }
}

// The reader refuses places after the start of the last frame of these
// files (2.645 s of 2.741 s); a seek there, or to the end, reads on from
// before.
TEST(PlayerRealFileSeeks, ASeekIntoTheLastSoundFrameOrToTheEndTellsItsTarget)
{
    // The clock tells the start of the frame that holds the target: 4096
    // samples at 48 kHz.
    constexpr int64_t Frame = 86000;
    TPlayerScreen screen;
    for (const char* name : {"flac/bear_with_picture.flac", "flac/bear_no_num_samples.flac"}) {
        SCOPED_TRACE(name);
        TFFPlayer player;
        ASSERT_TRUE(screen.OpenReal(player, name, true));
        for (const int64_t target :
             {int64_t{2714000}, int64_t{1000000}, int64_t{2680000}, int64_t{10000000}})
            for (const bool any : {false, true}) {
                SCOPED_TRACE(testing::Message() << "seek to " << target << (any ? ", any" : ""));
                player.Seek(target, any ? TSeekFlags{TSeekFlag::sfAny} : TSeekFlags{}, true);
                EXPECT_NEAR(player.CurrentPTS(), std::min<int64_t>(target, 2741000), Frame);
            }
        EXPECT_TRUE(player.Stop(true));
    }
}

std::vector<uint8_t> Pixels(const TBitmap& ABitmap)
{
    return {ABitmap.Bits(),
            ABitmap.Bits() + static_cast<size_t>(ABitmap.BytesPerLine()) * ABitmap.Height()};
}

// The stamps of the pictures shown from now until the next end, polled.
std::vector<int64_t> ShownUntilEnd(TCustomPlayer& APlayer, TStateLog& AStates, size_t AEnds)
{
    std::vector<int64_t> shown;
    WaitUntil([&] {
        int64_t pts = -1;
        APlayer.CurrentFrame(pts);
        if (shown.empty() || shown.back() != pts)
            shown.push_back(pts);
        return AStates.Count(psEnd) > AEnds;
    });
    return shown;
}

TEST(PlayerRealFileSeeks, AfterTheEndTheWindowsRewindShowsTheFirstPictureAndPlaysAgain)
{
    TPlayerScreen screen;
    for (const char* name : {"ts/sample_h264.ts", "flv/sample.flv",
                             "mp4/sample_edit_list_no_sync_frame_before_edit.mp4"})
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (paused ? ", opened paused" : ""));
            TFFPlayer player;
            TStateLog states(player);
            const std::string sound = DirectSoundTo("rewind.raw");
            ASSERT_TRUE(screen.OpenReal(player, name, true));
            int64_t first = -1;
            ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame(first), first != -1; }));
            const std::vector<uint8_t> firstPixels = Pixels(*player.CurrentFrame());
            if (!paused) {
                player.Resume();
                ShownUntilEnd(player, states, 0);
            }
            // As the window does at the end; opened paused, the same rewind
            // before anything has played.
            const TRewind rewind(player, sound);
            int64_t paused = -1;
            EXPECT_TRUE(ShowsTheStart(player, rewind, first, true, paused));
            int64_t pts = -1;
            player.CurrentFrame(pts);
            if (pts == first) {
                EXPECT_TRUE(Pixels(*player.CurrentFrame()) == firstPixels);
            }
            const size_t ends = states.Count(psEnd);
            const auto resumed = std::chrono::steady_clock::now();
            player.Resume();
            const std::vector<int64_t> shown = ShownUntilEnd(player, states, ends);
            const double played =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
            // It plays again from the start, picture after picture, for about
            // as long as the file lasts (more on a loaded machine).
            EXPECT_GE(shown.size(), 3u);
            EXPECT_GT(played, 0.6 * RealFactsOf(name).Duration.value_or(0));
            EXPECT_TRUE(player.Stop(true));
        }
}

}  // namespace
