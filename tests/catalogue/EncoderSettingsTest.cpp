// Encoder settings of an entry into the working parameters, in both panels.

#include "catalogue/EncoderSettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Existence answers from a fixed set of paths, so no disk is involved.
TFileExists Present(std::set<std::string> paths)
{
    // The lambda owns the moved set, so it outlives the argument. Matching is on the exact path
    // string, so expected paths must be spelled the way the output name is built, e.g.
    // "/out/clip.mp3".
    return [paths = std::move(paths)](const std::string& path) { return paths.count(path) > 0; };
}

// Only the input file is set, the state a newly added file starts from.
TWorkingParameters Added(std::string input)
{
    TWorkingParameters p;
    p.Video_AddFileName = std::move(input);
    return p;
}

// The reset restores every field to its default except the added file and the key. The defaults
// include a volume of "256" and -1 for the bit rates and times.
TEST(WorkingParameters, ResetKeepsOnlyTheAddedFileAndTheKey)
{
    TWorkingParameters p = Added("/in/a.avi");
    p.All_Trant_Number = 411;
    // Every other field is first set away from its default, so equality with expected below shows
    // that the reset reaches each one.
    p.Video_OutPutFileName = p.Video_FileExt = p.Video_VideoCodec = p.Video_AudioCodec = "x";
    p.Video_AudioChannels = p.Video_AudioSampleRate = p.Video_FrameSize = p.Video_FrameRate = "x";
    p.Video_FrameAspectRatio = p.Video_VideoTag = p.Video_VideoFilters = p.Video_FileFormat = "x";
    p.Video_TargetType = p.Video_NormType = p.Video_AudioVolume = p.Video_CopyTimestamp = "x";
    p.Video_VideoBitrate = p.Video_AudioBitrate = p.Video_TimeStart = p.Video_TimeLength =
        NotSetBitrate;
    p.Video_DisableVideo = true;
    ResetWorkingParameters(p);
    TWorkingParameters expected;
    expected.Video_AddFileName = "/in/a.avi";
    expected.All_Trant_Number = 411;
    EXPECT_EQ(p, expected);
    EXPECT_EQ(p.Video_AudioVolume, "256");
    EXPECT_EQ(p.Video_VideoBitrate, -1);
    EXPECT_EQ(p.Video_TimeLength, -1);
}

TEST(EncoderSettings, MainWindowRows)
{
    // The main window's settings of representative entries, after its reset.
    struct Case {
        int Key;
        std::string_view Ext, VideoCodec, VideoTag, FrameRate, FrameSize, Aspect;
        int VideoBitrate;
        std::string_view AudioCodec, Channels, SampleRate;
        int AudioBitrate;
        std::string_view Target, Norm;
        bool NoVideo;
    };
    // The DVD and VCD entries (111, 113) set only a target type and a norm, with -1000 for both
    // bit rates. 114 sets a codec and a size and leaves the bit rates at -1.
    const Case cases[] = {
        {100, ".avi", "mpeg4", "XVID", "25", "", "", 816000, "libmp3lame", "2", "44100", 128000, "",
         "", false},
        {109, ".3gp", "mpeg4", "", "12", "176*144", "4:3", 128000, "libfaac", "1", "8000", 12000,
         "", "", false},
        {111, "", "", "", "", "", "", -1000, "", "", "", -1000, "dvd", "PAL", false},
        {113, "", "", "", "", "", "", -1000, "", "", "", -1000, "vcd", "PAL", false},
        {114, "", "rv20", "", "", "320*240", "", -1, "", "", "", -1, "", "", false},
        {206, ".ra", "", "", "", "", "", -1, "", "2", "48000", 128000, "", "", true},
        {209, ".mp2", "", "", "", "", "", -1, "", "2", "44100", 128000, "", "", true},
        {211, ".m4a", "", "", "", "", "", -1, "", "2", "48000", 128000, "", "", true},
        {212, ".amr", "", "", "", "", "", -1, "libopencore_amrnb", "1", "8000", 7400, "", "", true},
        {408, ".mp4", "libxvid", "", "25", "640*480", "", 768000, "libfaac", "2", "48000", 128000,
         "", "", false},
        {411, ".mp4", "libxvid", "", "25", "640*480", "16:9", 1200000, "libfaac", "2", "48000",
         128000, "", "", false},
        {1103, ".mp4", "libx264", "", "25", "320*240", "", 1200000, "libfaac", "2", "44100", 128000,
         "", "", false},
    };
    for (const Case& c : cases) {
        // Start from another entry's values: the reset must clear them.
        TWorkingParameters p = Added("/in/clip.avi");
        // Applying 109 first fills nearly every field. The second apply can only pass if the main
        // window resets before writing its row.
        ApplyEntrySettings(MainCatalogue(), 109, "/out", false, p, Present({}));
        ApplyEntrySettings(MainCatalogue(), c.Key, "/out", false, p, Present({}));
        SCOPED_TRACE(c.Key);
        // The key that was applied is recorded in All_Trant_Number.
        EXPECT_EQ(p.All_Trant_Number, c.Key);
        EXPECT_EQ(p.Video_FileExt, c.Ext);
        EXPECT_EQ(p.Video_VideoCodec, c.VideoCodec);
        EXPECT_EQ(p.Video_VideoTag, c.VideoTag);
        EXPECT_EQ(p.Video_FrameRate, c.FrameRate);
        EXPECT_EQ(p.Video_FrameSize, c.FrameSize);
        EXPECT_EQ(p.Video_FrameAspectRatio, c.Aspect);
        EXPECT_EQ(p.Video_VideoBitrate, c.VideoBitrate);
        EXPECT_EQ(p.Video_AudioCodec, c.AudioCodec);
        EXPECT_EQ(p.Video_AudioChannels, c.Channels);
        EXPECT_EQ(p.Video_AudioSampleRate, c.SampleRate);
        EXPECT_EQ(p.Video_AudioBitrate, c.AudioBitrate);
        EXPECT_EQ(p.Video_TargetType, c.Target);
        EXPECT_EQ(p.Video_NormType, c.Norm);
        EXPECT_EQ(p.Video_DisableVideo, c.NoVideo);
        EXPECT_EQ(p.Video_AudioVolume, "256");
        EXPECT_EQ(p.Video_FileFormat, "");
        EXPECT_EQ(p.Video_TimeStart, -1);
        EXPECT_EQ(p.Video_AddFileName, "/in/clip.avi");
    }
}

// The output name is the folder, then the input name without its last extension (inner dots kept),
// then the entry's extension. When that file exists and the fourth argument is false, "_1" is
// added.
TEST(EncoderSettings, MainWindowOutputNames)
{
    TWorkingParameters p = Added("/in/clip.final.avi");
    ApplyEntrySettings(MainCatalogue(), 200, "/out", false, p, Present({"/out/clip.final.mp3"}));
    EXPECT_EQ(p.Video_OutPutFileName, "/out/clip.final_1.mp3");
    // With the fourth argument true, the name is kept even though the file exists.
    ApplyEntrySettings(MainCatalogue(), 200, "/out", true, p, Present({"/out/clip.final.mp3"}));
    EXPECT_EQ(p.Video_OutPutFileName, "/out/clip.final.mp3");
    // The DVD entry leaves the extension field empty but names the file ".mpg".
    ApplyEntrySettings(MainCatalogue(), 111, "/out", false, p, Present({}));
    // The ".mpg" comes from somewhere other than Video_FileExt, which stays empty.
    EXPECT_EQ(p.Video_OutPutFileName, "/out/clip.final.mpg");
    EXPECT_EQ(p.Video_FileExt, "");
}

TEST(EncoderSettings, HiddenFormAppliesOnTop)
{
    // 114 sets only the codec, the size and the common texts: the audio of
    // the previous entry stays, as does its volume.
    TWorkingParameters p = Added("/in/clip.avi");
    // 212 leaves AMR audio, the ".amr" extension field and DisableVideo set, all of which the next
    // apply has to deal with.
    ApplyEntrySettings(HiddenCatalogue(), 212, "/out", false, p, Present({}));
    p.Video_AudioVolume = "300";
    ApplyEntrySettings(HiddenCatalogue(), 114, "/out", false, p, Present({}));
    EXPECT_EQ(p.Video_VideoCodec, "rv20");
    EXPECT_EQ(p.Video_FrameSize, "320*240");
    EXPECT_EQ(p.Video_AudioCodec, "libopencore_amrnb");
    EXPECT_EQ(p.Video_AudioBitrate, 7400);
    EXPECT_EQ(p.Video_AudioVolume, "300");
    EXPECT_EQ(p.Video_FileExt, ".amr");
    EXPECT_FALSE(p.Video_DisableVideo);  // written False before every row
    // The file is named ".rm" while the extension field still says ".amr", so the output name does
    // not come from Video_FileExt.
    EXPECT_EQ(p.Video_OutPutFileName, "/out/clip.rm");

    // 111 keeps the extension field, the filters and the time-stamp text.
    p.Video_VideoFilters = "f";
    p.Video_CopyTimestamp = "c";
    // 111 writes the target and the -1000 bit rates but does not write the three fields set just
    // before it.
    ApplyEntrySettings(HiddenCatalogue(), 111, "/out", false, p, Present({}));
    EXPECT_EQ(p.Video_FileExt, ".amr");
    EXPECT_EQ(p.Video_VideoFilters, "f");
    EXPECT_EQ(p.Video_CopyTimestamp, "c");
    EXPECT_EQ(p.Video_VideoBitrate, -1000);
    EXPECT_EQ(p.Video_AudioBitrate, -1000);
    EXPECT_EQ(p.Video_TargetType, "dvd");

    // 1202 is audio-only yet leaves the extension field; 306 names ".wmv" files
    // with the extension field ".asf".
    ApplyEntrySettings(HiddenCatalogue(), 1202, "/out", false, p, Present({}));
    EXPECT_EQ(p.Video_FileExt, ".amr");
    EXPECT_TRUE(p.Video_DisableVideo);
    // 1202 names an ".flv" file and sets DisableVideo, and the flag is cleared again before 306's
    // row is written.
    EXPECT_EQ(p.Video_OutPutFileName, "/out/clip.flv");
    ApplyEntrySettings(HiddenCatalogue(), 306, "/out", false, p, Present({}));
    EXPECT_EQ(p.Video_FileExt, ".asf");
    EXPECT_EQ(p.Video_OutPutFileName, "/out/clip.wmv");
    EXPECT_EQ(p.Video_DisableVideo, false);
}

TEST(EncoderSettings, HiddenFormKeyWithoutARow)
{
    // Only the video flag changes; the output name already there moves into
    // the current folder and is numbered.
    TWorkingParameters p = Added("/in/clip.avi");
    // This gives p an output name under "/old", taken from 101's row.
    ApplyEntrySettings(HiddenCatalogue(), 101, "/old", false, p, Present({}));
    p.Video_DisableVideo = true;
    // A snapshot for comparison: only the key, the video flag and the output name may change.
    TWorkingParameters before = p;
    // "/new/clip.mp4" already exists, so the name carried over from 101 is numbered "_1".
    ApplyEntrySettings(HiddenCatalogue(), 213, "/new", false, p, Present({"/new/clip.mp4"}));
    before.All_Trant_Number = 213;
    before.Video_DisableVideo = false;
    before.Video_OutPutFileName = "/new/clip_1.mp4";
    EXPECT_EQ(p, before);

    TWorkingParameters empty;
    // With no input file and no row for key 0, the output name is just the folder followed by "/".
    ApplyEntrySettings(HiddenCatalogue(), 0, "/new", false, empty, Present({}));
    EXPECT_EQ(empty.Video_OutPutFileName, "/new/");
}

}  // namespace
