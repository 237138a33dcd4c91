// Sound that ends before the pictures: the pictures play on at their own
// pace, so the clip ends when its pictures do, its positions rise with the
// wall clock all along and never go back, also past a picture stamped
// before the one shown, and the clock stops at the duration. A real-time
// measurement.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/player/support/PlayedToTheEnd.h"

namespace {

struct TShortSoundClip {
    const char* Name;
    double Pictures;  // seconds of pictures; the sound lasts less than half
};

TEST(PlayerShortSound, PicturesOutlastingTheSoundKeepTheirPaceToTheEnd)
{
    TPlayerScreen screen;
    for (const TShortSoundClip& clip :
         {TShortSoundClip{"short_sound.mkv", 10.0}, TShortSoundClip{"short_sound.ogv", 6.0},
          TShortSoundClip{"stamped_back.mkv", 6.0}}) {
        SCOPED_TRACE(clip.Name);
        TPlayedToTheEnd played;
        ExpectHoldsInRealTime(
            [&] { return PlayToTheEnd(screen, clip.Name, clip.Pictures, played); });
        EXPECT_TRUE(std::is_sorted(played.Positions.begin(), played.Positions.end()));
        // The last picture stays on the screen: the clock stops at the end.
        EXPECT_GT(played.Duration, 0);
        EXPECT_LE(played.CurrentAfterEnd, played.Duration);
        EXPECT_GE(played.CurrentAfterEnd, played.Duration - 100000);
    }
}

}  // namespace
