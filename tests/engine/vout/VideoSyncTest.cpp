// Dropping and duplicating decoded pictures to keep the output's frame rate.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/vout/VideoSync.h"

namespace {

constexpr int64_t Tick = 40000;  // one frame at 25 fps, microseconds

TVideoSyncInput At(int AMethod, int64_t ASyncOpts, int64_t APts, bool AVfr = false)
{
    TVideoSyncInput in;
    in.Method = AMethod;
    in.VariableFpsFormat = AVfr;
    in.Pts = APts;
    in.SyncOpts = ASyncOpts;
    in.TimeBase = {1, 25};
    return in;
}

struct TCase {
    const char* Name;
    TVideoSyncInput Input;
    int Frames;
    int64_t SyncOpts;
    bool Dropped;
    int Duplicates;
    const char* Text;
    int Held = 0;  // copies of the held picture before it
};

TEST(VideoSync, DecisionTable)
{
    TVideoSyncInput limited = At(1, 8, 13 * Tick);  // asks for 5 copies
    limited.FrameNumber = 8;
    limited.FrameLimit = 10;
    TVideoSyncInput full = At(1, 10, 10 * Tick);
    full.FrameNumber = 10;
    full.FrameLimit = 10;
    TVideoSyncInput late = At(1, 10, 1000000 + 900000);
    late.StartTime = 1000000;
    // The input's content ends at 5 s: copies stop 2 s after it, frame 175.
    const auto content = [](TVideoSyncInput AIn) {
        AIn.ContentEndTime = 5 * 1000000;
        return AIn;
    };
    // A constant-rate output that holds the picture before.
    const auto holding = [](TVideoSyncInput AIn) {
        AIn.Holding = true;
        return AIn;
    };
    // Pictures ASpacing microseconds apart.
    const auto spaced = [](int64_t ASpacing, TVideoSyncInput AIn) {
        AIn.Spacing = ASpacing;
        return AIn;
    };

    const TCase cases[] = {
        // pass through: sync_opts follows the picture's time, ties to even
        {"pass-through 2.5", At(0, 7, 100000), 1, 2, false, 0, ""},
        {"pass-through 3.5", At(0, 7, 140000), 1, 4, false, 0, ""},
        // constant rate
        {"gap of 12.5 frames", At(1, 10, 900000), 12, 10, false, 11, "*** 11 dup!"},
        {"gap after start time", late, 12, 10, false, 11, "*** 11 dup!"},
        {"1.2 ahead rounds to one", At(1, 10, 448000), 1, 10, false, 0, ""},
        {"1.0 ahead written once", At(1, 10, 440000), 1, 10, false, 0, ""},
        {"1.0 behind written once", At(1, 10, 360000), 1, 10, false, 0, ""},
        {"1.2 behind dropped", At(1, 10, 352000), 0, 10, true, 0, "*** drop!"},
        {"0.7 ahead keeps sync_opts", At(1, 10, 428000), 1, 10, false, 0, ""},
        // variable rate
        {"vfr +0.5 stays", At(2, 10, 420000), 1, 10, false, 0, ""},
        {"vfr +0.7 moves", At(2, 10, 428000), 1, 11, false, 0, ""},
        {"vfr +1.5 moves to even", At(2, 10, 460000), 1, 12, false, 0, ""},
        {"vfr +3 never duplicates", At(2, 10, 520000), 1, 13, false, 0, ""},
        {"vfr -0.5 written", At(2, 10, 380000), 1, 10, false, 0, ""},
        {"vfr -0.6 dropped", At(2, 10, 376000), 0, 10, true, 0, "*** drop!"},
        {"vfr -1.2 dropped", At(2, 10, 352000), 0, 10, true, 0, "*** drop!"},
        // chosen by the format
        {"auto, vfr format", At(-1, 10, 428000, true), 1, 11, false, 0, ""},
        {"auto, constant format", At(-1, 10, 520000, false), 3, 10, false, 2, "*** 2 dup!"},
        // the frame limit cuts the copies, not the counts
        {"limit leaves 2 of 5", limited, 2, 8, false, 4, "*** 4 dup!"},
        {"limit reached", full, 0, 10, false, 0, ""},
        // the content's end bounds the copies before they are counted
        {"gap within the content", content(At(1, 10, 900000)), 12, 10, false, 11, "*** 11 dup!"},
        {"an hour late", content(At(1, 10, 3600 * 1000000LL)), 165, 10, false, 164, "*** 164 dup!"},
        {"past the content", content(At(1, 175, 3600 * 1000000LL)), 0, 175, true, 0, "*** drop!"},
        {"last frame before the end", content(At(1, 174, 174 * Tick)), 1, 174, false, 0, ""},
        // a picture past it leaves the output's time as it was
        {"vfr an hour late", content(At(2, 10, 3600 * 1000000LL)), 0, 10, true, 0, "*** drop!"},
        {"pass-through an hour late", content(At(0, 10, 3600 * 1000000LL)), 0, 10, true, 0,
         "*** drop!"},
        // holding the picture before: a gap shows that one, and this one
        // comes on the tick nearest its own time
        {"held over 12.5 frames", holding(At(1, 10, 900000)), 1, 10, false, 12, "*** 12 dup!", 12},
        {"held, 0.5 ahead on time", holding(At(1, 10, 420000)), 1, 10, false, 0, "", 0},
        {"held, 0.7 ahead", holding(At(1, 10, 428000)), 1, 10, false, 1, "*** 1 dup!", 1},
        {"held, 1.0 behind written", holding(At(1, 10, 360000)), 1, 10, false, 0, "", 0},
        {"held, 1.2 behind dropped", holding(At(1, 10, 352000)), 0, 10, true, 0, "*** drop!", 0},
        {"held, auto constant", holding(At(-1, 10, 520000)), 1, 10, false, 3, "*** 3 dup!", 3},
        // a variable rate and pass-through never repeat a picture
        {"held, vfr +3", holding(At(2, 10, 520000)), 1, 13, false, 0, "", 0},
        {"held, pass-through", holding(At(0, 10, 520000)), 1, 13, false, 0, "", 0},
        // held to 2 s past the content's end; the picture beyond is a drop
        {"held an hour late", holding(content(At(1, 10, 3600 * 1000000LL))), 0, 10, true, 165,
         "*** drop!", 165},
        // the frame limit cuts the held copies first
        {"limit leaves 2 held", holding(limited), 0, 8, false, 5, "*** 5 dup!", 2},
        // pictures faster than ticks: the one after this one is nearer the
        // tick this one would go to, or as near (kept: this one is on the
        // screen then), or goes to the next tick itself
        {"successor on the tick", holding(spaced(20000, At(1, 10, 380000))), 0, 10, true, 0,
         "*** drop!", 0},
        {"successor as near", holding(spaced(20000, At(1, 10, 390000))), 1, 10, false, 0, "", 0},
        {"late, successor nearer", holding(spaced(40000, At(1, 10, 370000))), 0, 10, true, 0,
         "*** drop!", 0},
        {"late, successor on the next tick", holding(spaced(60000, At(1, 10, 370000))), 1, 10,
         false, 0, "", 0},
        {"successor after a gap", holding(spaced(10000, At(1, 10, 494000))), 1, 10, false, 2,
         "*** 2 dup!", 2},
        {"first picture, successor nearer", spaced(8000, At(1, 10, 370000)), 0, 10, true, 0,
         "*** drop!"},
        {"vfr keeps it", spaced(20000, At(2, 10, 380000)), 1, 10, false, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TVideoSyncDecision d = DecideVideoSync(c.Input);
        EXPECT_EQ(d.Held, c.Held);
        EXPECT_EQ(d.Frames, c.Frames);
        EXPECT_EQ(d.SyncOpts, c.SyncOpts);
        EXPECT_EQ(d.Dropped, c.Dropped);
        EXPECT_EQ(d.Duplicates, c.Duplicates);
        EXPECT_EQ(DupOrDropText(d), c.Text);

        int dups = 3, drops = 5;
        bool show = false;
        CountDupOrDrop(d, dups, drops, show);
        EXPECT_EQ(drops, 5 + (c.Dropped ? 1 : 0));
        EXPECT_EQ(dups, 3 + c.Duplicates);
        EXPECT_EQ(show, c.Dropped || c.Duplicates > 0);
    }
}

// The last picture lasts up to the end of its own time.
TEST(VideoSync, HeldTailLastsToThePictureEnd)
{
    const auto ending = [](TVideoSyncInput AIn) {
        AIn.Holding = true;
        return AIn;
    };
    TVideoSyncInput ntscVfr = ending(At(2, 331, 12 * 1000000LL));
    ntscVfr.TimeBase = {1001, 30000};
    TVideoSyncInput bounded = ending(At(1, 170, 8 * 1000000LL));
    bounded.ContentEndTime = 3 * 1000000;  // copies stop at frame 125
    TVideoSyncInput limited = ending(At(1, 276, 12 * 1000000LL));
    limited.FrameNumber = 290;
    limited.FrameLimit = 300;
    const struct {
        const char* Name;
        TVideoSyncInput Input;
        int Held;
        int64_t SyncOpts;
    } cases[] = {
        {"a second at 25 fps", ending(At(1, 276, 12 * 1000000LL)), 24, 276},
        {"less than half a frame left", ending(At(1, 276, 276 * Tick + 19999)), 0, 276},
        {"already covered", ending(At(1, 276, 270 * Tick)), 0, 276},
        {"vfr: once more before the end", ntscVfr, 1, 359},
        {"vfr: already covered", ending(At(2, 300, 300 * Tick)), 0, 300},
        {"pass-through", ending(At(0, 276, 12 * 1000000LL)), 0, 276},
        {"past the content", bounded, 0, 170},
        {"frame limit", limited, 10, 276},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TVideoSyncDecision d = DecideHeldTail(c.Input);
        EXPECT_EQ(d.Held, c.Held);
        EXPECT_EQ(d.Frames, 0);
        EXPECT_EQ(d.SyncOpts, c.SyncOpts);
        EXPECT_FALSE(d.Dropped);
    }
}

// Pictures a second apart into 25 fps, and 25 fps into 30 fps: each picture
// shows from the tick nearest its own time, never more than half a tick
// early, and the last one lasts its own length.
TEST(VideoSync, EachPictureShowsFromItsOwnTime)
{
    const struct {
        int64_t Step;  // microseconds between pictures
        int Pictures;
        AVRational TimeBase;
    } cases[] = {{1000000, 12, {1, 25}}, {40000, 100, {1, 30}}, {33367, 90, {1, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        TVideoSyncInput in = At(1, 0, 0);
        in.TimeBase = c.TimeBase;
        const double tick = 1e6 * c.TimeBase.num / c.TimeBase.den;
        for (int i = 0; i < c.Pictures; ++i) {
            in.Pts = i * c.Step;
            const TVideoSyncDecision d = DecideVideoSync(in);
            in.SyncOpts = d.SyncOpts + d.Held;
            if (d.Frames > 0) {
                EXPECT_GE(in.SyncOpts * tick, in.Pts - tick / 2) << "picture " << i;
            }
            in.SyncOpts += d.Frames;
            in.Holding = in.Holding || d.Frames > 0;
        }
        in.Pts = c.Pictures * c.Step;
        const TVideoSyncDecision tail = DecideHeldTail(in);
        EXPECT_EQ(tail.SyncOpts + tail.Held,
                  std::max<int64_t>(in.SyncOpts, std::llround(in.Pts / tick)));
    }
}

// Pictures faster than ticks (50 into 25, 30 into 12, 25 into 12 and 29.97
// into 25 a second): every tick is written, none
// held, and shows the picture nearest it, never one a tick or more old.
TEST(VideoSync, EachTickShowsThePictureNearestIt)
{
    const struct {
        int64_t Step;  // microseconds between pictures
        int Pictures;
        AVRational TimeBase;
    } cases[] = {
        {20000, 100, {1, 25}}, {33333, 90, {1, 12}}, {40000, 100, {1, 12}}, {33367, 300, {1, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        TVideoSyncInput in = At(1, 0, 0);
        in.TimeBase = c.TimeBase;
        in.Spacing = c.Step;
        const double tick = 1e6 * c.TimeBase.num / c.TimeBase.den;
        for (int i = 0; i < c.Pictures; ++i) {
            in.Pts = i * c.Step;
            const TVideoSyncDecision d = DecideVideoSync(in);
            EXPECT_EQ(d.Held, 0) << "picture " << i;
            for (int copy = 0; copy < d.Frames; ++copy)
                EXPECT_LE(std::fabs((d.SyncOpts + copy) * tick - in.Pts), c.Step / 2.0)
                    << "picture " << i;
            in.SyncOpts = d.SyncOpts + d.Held + d.Frames;
            in.Holding = in.Holding || d.Frames > 0;
        }
        // Up to the last picture's tick, which its own length may give to
        // the end.
        EXPECT_GE(in.SyncOpts, std::llround((c.Pictures - 1) * c.Step / tick));
    }
}

// 29.97 fps into 25 fps: the decoder's clock advances 33366 us per picture.
TEST(VideoSync, NtscIntoPalDropsAboutOneInSix)
{
    TVideoSyncInput in = At(1, 0, 0);
    int written = 0, drops = 0, dups = 0, longestRun = 0, run = 0;
    bool show = false;
    for (int i = 0; i < 300; ++i) {
        in.Pts = int64_t{i} * 33366;
        const TVideoSyncDecision d = DecideVideoSync(in);
        CountDupOrDrop(d, dups, drops, show);
        run = d.Dropped ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
        in.SyncOpts = d.SyncOpts + d.Frames;
        in.FrameNumber += d.Frames;
        written += d.Frames;
    }
    EXPECT_EQ(dups, 0);
    EXPECT_GE(drops, 48);
    EXPECT_LE(drops, 51);
    EXPECT_EQ(written + drops, 300);
    EXPECT_EQ(longestRun, 1);  // spread out, never two in a row
}

// A still picture is offered again once a whole frame is due.
TEST(VideoSync, StillPictureDueAfterAWholeFrame)
{
    const struct {
        int Method;
        int64_t Pts;
        bool Due;
    } cases[] = {
        {1, 10 * Tick, false},     {1, 11 * Tick - 1, false}, {1, 11 * Tick, true},
        {1, 40 * Tick, true},      {2, 11 * Tick - 1, false}, {2, 11 * Tick, true},
        {0, 11 * Tick - 1, false}, {0, 11 * Tick, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pts);
        EXPECT_EQ(StillPictureDue(At(c.Method, 10, c.Pts)), c.Due);
    }
    TVideoSyncInput noRate = At(1, 10, 40 * Tick);
    noRate.TimeBase = {0, 1};
    EXPECT_FALSE(StillPictureDue(noRate));
}

TEST(VideoSync, StopEndsDuplicationAfterCurrentCopy)
{
    std::atomic<bool> broken{false};
    int calls = 0;
    EXPECT_EQ(WriteCopiesUntilBroken(20, broken,
                                     [&] {
                                         if (++calls == 3)
                                             broken =
                                                 true;  // a stop arrives while copy 3 is written
                                     }),
              3);
    EXPECT_EQ(WriteCopiesUntilBroken(20, broken, [&] { ++calls; }), 0);
    EXPECT_EQ(calls, 3);
}

}  // namespace
