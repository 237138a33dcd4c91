// Real files from other programs through the window's entries: every
// picture reaches the output timed by its own stamp (Matroska and FLV state a
// millisecond for each), the video stream that is converted gives the
// output's size, rate and shape (not a second one), a second video track with
// no picture converts, and an entry that keeps the source's rate keeps the
// rate of its pictures, also where an edit list skews the library's average,
// and a capture's rate where it leaves pictures out;
// each picture shows from its own time, the last for its own length; a
// picture stream that gives no picture is left out; a Theora stream stamped
// back goes on from where it had got.

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/PictureTimes.h"
#include "tests/engine/transcoder/FilesTestSupport.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"

namespace {

// Entries of the catalogue, at their default options.
constexpr int AviKeepsRate = 104;  // Xvid AVI, the source's size and rate
constexpr int Avi25 = 100;         // MPEG-4 AVI, the source's size, 25 pictures a second
constexpr int Mp4 = 101;           // MPEG-4 MP4, the source's size, 25 a second
constexpr int Mp4H264 = 1102;      // H.264 MP4, the source's size, 25 a second
constexpr int Matroska = 105;      // MPEG-4 Matroska, the source's size, 25 a second
constexpr int AsfKeepsRate = 108;  // ASF, the source's size and rate

using RealFiles = TTestFolder;

// A real file through an entry, its output's pictures and their size.
TEntryCase Real(const char* AFile, int AKey, int APictures, int ASlack, double ARate,
                std::pair<int, int> ASize)
{
    return {RealMediaPath(AFile), AKey, APictures, ASlack, ARate, ASize};
}

}  // namespace

// Matroska and FLV give each picture a millisecond: 30 pictures over 1.07 s
// kept 3 when they were timed by adding up frame lengths. At 25 a second the
// pictures fill their 1 s, 25 ticks (they came up to two ticks late, 27). In
// AVI the pictures follow the MP3 encoder's delay, the first written twice.
TEST_F(RealFiles, EveryPictureIsTimedByItsOwnStamp)
{
    ExpectEntryOutputs({Real("mkv/sample.mkv", AviKeepsRate, 31, 0, 30, {1080, 720}),
                        Real("flv/sample.flv", AviKeepsRate, 31, 0, 30, {1080, 720}),
                        Real("mkv/sample.mkv", Mp4H264, 25, 0, 25, {1080, 720}),
                        Real("mkv/sample.mkv", Avi25, 26, 0, 25, {1080, 720}),
                        Real("flv/sample.flv", Matroska, 29, 1, 0, {1080, 720}),
                        // The same pictures in MP4.
                        Real("mp4/sample.mp4", AviKeepsRate, 31, 0, 29.97, {1080, 720})},
                       InFolder(""));
}

// A phone's motion photo: the main track (1440x1080, 53 pictures, turned a
// quarter) is converted, and a second one of two large pictures says nothing
// of the output.
TEST_F(RealFiles, TheConvertedVideoStreamGivesSizeRateAndShape)
{
    const char* file = "mp4/mv_with_2_top_shots.mp4";
    ExpectEntryOutputs({Real(file, Avi25, 44, 2, 25, {1080, 1440}),
                        Real(file, Mp4, 44, 2, 25, {1080, 1440}),
                        Real(file, AviKeepsRate, 53, 1, 29.97, {1080, 1440})},
                       InFolder(""));
    EXPECT_NEAR(ReadWrittenVideo(InFolder("0" + EntryExtension(Avi25))).DisplayAspect, 0.75, 0.01);
}

// A second H.264 track without a sample beside the one with pictures: its
// rate (90000 a second) no longer reaches the Xvid AVI entry's muxer.
TEST_F(RealFiles, AnEmptySecondVideoTrackConvertsAsTheOthers)
{
    const char* file = "mp4/sample_empty_track.mp4";
    // 30 pictures stamped 1/29.97 s apart; the track's length (0.97 s)
    // makes the library's average 31 a second. At 25 a second their 1 s,
    // in AVI and the MP3 encoder's delay.
    ExpectEntryOutputs({Real(file, AviKeepsRate, 30, 1, 29.97, {1080, 720}),
                        Real(file, Avi25, 26, 1, 25, {1080, 720}),
                        Real(file, Mp4H264, 25, 1, 25, {1080, 720})},
                       InFolder(""));
}

// An edit list that starts on a picture that is no key frame: the library's
// average rate (27.7 a second) counts the track's length, while the pictures
// come about a thirtieth of a second apart. At the average, 4 of the 58 shown
// pictures fell too close to the one before and were dropped. In AVI the
// pictures follow the MP3 encoder's delay, the first written twice.
TEST_F(RealFiles, AnEditListLeavesThePicturesTheirOwnRate)
{
    const char* file = "mp4/sample_edit_list_no_sync_frame_before_edit.mp4";
    ExpectEntryOutputs({Real(file, AviKeepsRate, 60, 1, 29.97, {1080, 1920}),
                        Real(file, AsfKeepsRate, 59, 1, 29.97, {1080, 1920})},
                       InFolder(""));
}

// A capture whose index keeps 15 a second with empty chunks where pictures
// were left out (68 pictures over 29.6 s, 5 to 11 places apart): the entries
// that keep the source's rate keep 15 a second, each picture at its time. At
// the pictures' mean spacing (2.4 a second) they were moved up to 0.32 s.
TEST_F(RealFiles, ACapturesLeftOutPicturesKeepItsRate)
{
    const char* file = "avi/tree.avi";
    const int keys[] = {AviKeepsRate, AsfKeepsRate};
    ExpectEntryOutputs(
        {Real(file, keys[0], 444, 1, 15, {320, 240}), Real(file, keys[1], 444, 1, 15, {320, 240})},
        InFolder(""));
    const TInputPictures input(RealMediaPath(file));
    ASSERT_EQ(input.Times.size(), 68u);
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_TRUE(PicturesAtTheirTimes(
            InFolder(std::to_string(i) + EntryExtension(keys[i])), input.Times, 15,
            [&input](const TFrameInfo& AInfo) { return input.Nearest(AInfo); }))
            << keys[i];
}

// A picture a second, each stamped for its second: from its own time on, and
// the last one for its own second, 12 s; the pictures came a second early
// and the file lasted 11 s when each filled the gap before it.
TEST_F(RealFiles, EachPictureShowsFromItsOwnTimeForItsLength)
{
    const char* file = "mp4/iibbibb_editlist_videoonly.mp4";
    TEntryCase constant = Real(file, Mp4, 300, 0, 25, {704, 576});
    constant.Length = 12.0;
    TEntryCase variable = Real(file, Matroska, 13, 0, 0, {704, 576});
    variable.Length = 12.0;
    ExpectEntryOutputs({constant, variable}, InFolder(""));
}

// A picture stream that gives no picture, whose size the library leaves at
// 0x0 (an MPEG-2 stream beside AC-3 in a transport stream; an ID3 cover
// that does not decode beside ADTS sound), is left out: every video entry
// writes the sound alone, as for a file of sound, where the encoder did not
// open at 0x0 or no scaler could be made from it.
TEST_F(RealFiles, APictureStreamWithNoPictureIsLeftOut)
{
    const struct {
        std::string Input;
        double Seconds;  // of its sound
    } inputs[] = {{RealMediaPath("ts/sample_with_sdt.ts"), 0.064},
                  {ClipPath("undecodable_cover.aac"), 1.0}};
    // The source's size (MP4 and AVI), and a set one (iPod, 320x240).
    const int keys[] = {Mp4H264, Avi25, 400};
    std::vector<TEntryJob> jobs;
    for (const auto& input : inputs)
        for (const int key : keys)
            jobs.push_back(
                {input.Input, key, InFolder(std::to_string(jobs.size()) + EntryExtension(key))});
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << jobs[i].Input << " through " << jobs[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(jobs[i].Output)) << probe.LastErrMsg();
        EXPECT_EQ(probe.VideoStreamCount(), 0);
        EXPECT_EQ(probe.AudioStreamCount(), 1);
        EXPECT_NEAR(probe.FileStreamInfo().Duration / 1e6, inputs[i / std::size(keys)].Seconds,
                    0.1);
    }
}

// Theora in Ogg whose granules stamp 36 of its pictures 2.56 s back, as an
// encoder's key frame shift too small for its key frame distance does, and
// sound that ends at 3 s: the pictures end at 6 s in every kind of container.
// The step back moved the whole file's times, and the pictures came 2.56 s
// late from there on, past the 2 s bound.
TEST_F(RealFiles, PicturesStampedBackGoOnFromWhereTheyWere)
{
    const std::string clip = ClipPath("stamped_back.ogv");
    std::vector<TEntryCase> cases{
        {clip, AviKeepsRate, 150, 1, 25}, {clip, Matroska, 150, 1, 0}, {clip, Mp4H264, 150, 1, 25}};
    for (TEntryCase& c : cases)
        c.Length = 6.0;
    ExpectEntryOutputs(cases, InFolder(""));
}
