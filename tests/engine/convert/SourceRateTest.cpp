// Pictures as cameras and players stamp them, through the window's entries:
// an entry that keeps the source's rate keeps the rate of the pictures (a
// camera stamping its pictures as they come leaves the library reading the
// time base's thousand a second; a header may state twice their rate; a
// capture leaves pictures out of its header's grid), and pictures whose
// sound ends early end where they end.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/PictureTimes.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/fixtures/FrameNumberPattern.h"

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

// A capture that drops pictures (MJPEG in AVI, 15 a second, 40 pictures 1 to
// 11 places apart, empty chunks between): the header's rate, each picture at
// its place, held until the next; not the pictures' mean spacing.
TEST_F(SourceRate, PicturesLeftOutOfACapturesGridKeepItsRate)
{
    const std::string clip = ClipPath("capture_gaps.avi");
    const int keys[] = {104, 108};
    // The last picture at 12.6 s, for its fifteenth of a second.
    ExpectEntryOutputs({{clip, keys[0], 190, 1, 15}, {clip, keys[1], 190, 1, 15}}, InFolder(""));
    const TInputPictures input(clip);
    ASSERT_EQ(input.Times.size(), 40u);
    const TPictureReading number = [](const TFrameInfo& AInfo) {
        return FrameNumberFromLuma(AInfo.Picture.data[0], AInfo.Picture.linesize[0], AInfo.Width,
                                   AInfo.Height);
    };
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_TRUE(PicturesAtTheirTimes(InFolder(std::to_string(i) + EntryExtension(keys[i])),
                                         input.Times, 15, number))
            << keys[i];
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
