// The video filter graph: the owner's filter text between source and sink,
// the vertical flip of the copy into the overlay, and a text the library
// rejects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/player/support/PictureTaker.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"
#include "tests/player/support/SoundCapture.h"

namespace {

TTakenPicture FirstPicture(TFFPlayer& APlayer, TPlayerScreen& AScreen, const std::string& AFilters,
                           bool AFlip)
{
    APlayer.SetVideoFilters(AFilters);
    APlayer.SetVerticalFlip(AFlip);
    TTakenPicture picture;
    EXPECT_TRUE(AScreen.Open(APlayer, "mpeg4_mp2.avi", false));
    if (PlayerCoreOf(APlayer).FVideoState.load()) {
        EXPECT_TRUE(TakePicture(PlayerCoreOf(APlayer).FVideoState, picture));
    }
    EXPECT_TRUE(APlayer.Stop(true));
    return picture;
}

TEST(PlayerFilterGraph, FilterTextAndVerticalFlipShapeThePicture)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    player.SetDisableAudio(true);
    const TTakenPicture plain = FirstPicture(player, screen, "", false);
    ASSERT_EQ(plain.Frame, 0);
    ASSERT_EQ(plain.Width, 320);
    ASSERT_EQ(plain.Height, 240);

    struct TCase {
        const char* filters;
        bool flip;
        bool upsideDown;
    };
    const TCase cases[] = {
        {"", true, true},
        {"vflip", false, true},
        // The flip of the copy turns the filter's upside-down picture back.
        {"vflip", true, false},
        {"hflip,hflip", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.filters) + (c.flip ? " flipped" : ""));
        const TTakenPicture picture = FirstPicture(player, screen, c.filters, c.flip);
        ASSERT_EQ(picture.Luma.size(), plain.Luma.size());
        EXPECT_TRUE(picture.Luma == (c.upsideDown ? FlippedLuma(plain) : plain.Luma));
    }

    // A filter that changes the size: the overlay follows the graph's output.
    const TTakenPicture small = FirstPicture(player, screen, "scale=160:120", false);
    EXPECT_EQ(small.Width, 160);
    EXPECT_EQ(small.Height, 120);
    EXPECT_EQ(small.OverlayWidth, 160);
    EXPECT_EQ(small.Frame, 0);

    // Chroma set by the filter lands in the overlay's U and V planes.
    const TTakenPicture tinted = FirstPicture(player, screen, "lutyuv=u=200:v=60", false);
    EXPECT_EQ(tinted.U, 200);
    EXPECT_EQ(tinted.V, 60);
    EXPECT_TRUE(TakeLoggedErrors().empty());
}

TEST(PlayerFilterGraph, RejectedFilterTextShowsNoPictureAndThePlaybackGoesOn)
{
    TPlayerScreen screen;
    TTakerPlayer player;
    for (const char* filters : {"no_such_filter", "scale=160:120,,["}) {
        SCOPED_TRACE(filters);
        player.SetVideoFilters(filters);
        ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
        TVideoState* is = PlayerCoreOf(player).FVideoState;
        ASSERT_TRUE(is->video_tid);
        // The play thread reports psPlay once it runs; until then the state
        // is still the previous playback's psStop.
        ASSERT_TRUE(WaitUntil([&player] { return player.PlayState() == psPlay; }));
        EXPECT_TRUE(WaitUntil([is] { return is->video_tid->Finished(); }));
        EXPECT_TRUE(WaitUntil([is] { return is->ErrorEOF == 1; }));
        EXPECT_EQ(QueuedPictures(is), 0);
        EXPECT_EQ(is->pictq[0].overlay, nullptr);
        EXPECT_EQ(player.PlayState(), psPlay);
        EXPECT_TRUE(player.Stop(true));
    }
    // The same player plays with a good text again.
    player.SetVideoFilters("");
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    TTakenPicture picture;
    EXPECT_TRUE(TakePicture(PlayerCoreOf(player).FVideoState, picture));
    EXPECT_EQ(picture.Frame, 0);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
