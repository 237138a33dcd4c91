// Pictures as cameras and players stamp them, through the window's entries:
// an entry that keeps the source's rate keeps the rate of the pictures (a
// camera stamping its pictures as they come leaves the library reading the
// time base's thousand a second; a header may state twice their rate), and
// pictures whose sound ends early end where they end.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using SourceRate = TTestFolder;

}  // namespace

// 30 pictures over 2 s, each up to 25 ms from its place: no picture is
// repeated up to the thousand a second the time base counts.
TEST_F(SourceRate, AnEntryThatKeepsTheRateKeepsThePicturesRate)
{
    const std::string clip = ClipPath("uneven_stamps.asf");
    ExpectEntryOutputs({{clip, 104, 30, 1, 15}, {clip, 108, 30, 1, 15}}, InFolder(""));
}

// 30 pictures 33 ms apart whose Matroska header says 60 a second, as the
// library's base rate then does: 30 a second, each picture once, not 59 at
// 60 a second, each twice.
TEST_F(SourceRate, ARateStatedTwiceThePicturesIsCheckedAgainstTheirSpacing)
{
    const std::string clip = ClipPath("rate_stated_twice.mkv");
    ExpectEntryOutputs({{clip, 104, 30, 1, 30}, {clip, 108, 30, 1, 30}}, InFolder(""));
}

// 6 s of pictures, 3 of sound: the pictures end where they end, in every
// kind of container.
TEST_F(SourceRate, PicturesWhoseSoundEndsEarlyEndWhereTheyEnd)
{
    const std::string clip = ClipPath("short_sound.ogv");
    ExpectEntryOutputs({{clip, 104, 150, 1, 25}, {clip, 105, 150, 1, 0}, {clip, 1102, 150, 1, 25}},
                       InFolder(""));
}
