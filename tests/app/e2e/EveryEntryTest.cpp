// Every format entry of the main window converts generated clips through the
// window: each clip added with the add command, the entry picked with its
// default options through the two combos, one Start with 4 files at once,
// and each output checked with the project's prober. Clips shaped as users'
// files: sound with a cover through every entry, pictures stamped an hour
// after their sound through a video entry of each container.

#include <QFileInfo>
#include <QString>

#include <span>

#include "tests/app/support/BatchWindow.h"

namespace {

constexpr int Kept = -1;

// No entry cuts the clip: every output keeps its whole length.
struct TEntryCase {
    int Key;
    const char* Output;  // the output's file name
    const char* Format;  // one of the prober's names for the container
    const char* Video;   // video codec as the prober names it; nullptr for none
    const char* Audio;   // audio codec as the prober names it
    int Width, Height;   // picture size (0 without video, Kept: the input's)
    int SampleRate;
};

// The prober names a stream by its decoder: "mp3float" is MP3, "amrnb"
// AMR-NB; libxvid writes MPEG-4 part 2 ("mpeg4"). An entry without a codec
// of its own gets the container's (MOV: H.264; RealMedia: AC-3). The target
// entries keep the size and sample rate of their default options; Kept: the
// entry keeps the input's picture size.
// clang-format off
const TEntryCase EntryCases[] = {
    // 常用音频
    {200, "k200.mp3",  "mp3",      nullptr,      "mp3float",   0,    0,    44100},
    {201, "k201.wma",  "asf",      nullptr,      "wmav2",      0,    0,    44100},
    {202, "k202.wav",  "wav",      nullptr,      "pcm_s16le",  0,    0,    48000},
    {203, "k203.aac",  "aac",      nullptr,      "aac",        0,    0,    48000},
    {204, "k204.m4a",  "m4a",      nullptr,      "aac",        0,    0,    44100},
    {205, "k205.ogg",  "ogg",      nullptr,      "vorbis",     0,    0,    44100},
    {206, "k206.ra",   "rm",       nullptr,      "ac3",        0,    0,    44100},
    {207, "k207.ac3",  "ac3",      nullptr,      "ac3",        0,    0,    44100},
    {208, "k208.aiff", "aiff",     nullptr,      "pcm_s16be",  0,    0,    44100},
    {209, "k209.mp2",  "mp3",      nullptr,      "mp2",        0,    0,    44100},
    {210, "k210.flac", "flac",     nullptr,      "flac",       0,    0,    48000},
    {211, "k211.m4a",  "m4a",      nullptr,      "aac",        0,    0,    48000},
    {212, "k212.amr",  "amr",      nullptr,      "amrnb",      0,    0,    8000},
    // 常用视频
    {100, "k100.avi",  "avi",      "mpeg4",      "mp3float",   Kept, Kept, 44100},
    {101, "k101.mp4",  "mp4",      "mpeg4",      "mp3float",   Kept, Kept, 44100},
    {102, "k102.avi",  "avi",      "mpeg4",      "mp3float",   Kept, Kept, 44100},
    {103, "k103.mov",  "mov",      "h264",       "aac",        Kept, Kept, 48000},
    {104, "k104.avi",  "avi",      "mpeg4",      "mp3float",   Kept, Kept, 44100},
    {105, "k105.mkv",  "matroska", "mpeg4",      "mp3float",   Kept, Kept, 44100},
    {106, "k106.mpg",  "mpeg",     "mpeg1video", "mp2",        320,  240,  44100},
    {107, "k107.mpg",  "mpeg",     "mpeg2video", "mp2",        Kept, Kept, 44100},
    {108, "k108.asf",  "asf",      "msmpeg4",    "wmav2",      Kept, Kept, 48000},
    {109, "k109.3gp",  "3gp",      "mpeg4",      "aac",        176,  144,  8000},
    {110, "k110.wmv",  "asf",      "wmv2",       "wmav2",      Kept, Kept, 44100},
    {111, "k111.mpg",  "mpeg",     "mpeg2video", "ac3",        704,  480,  44100},
    {112, "k112.mpg",  "mpeg",     "mpeg2video", "mp2",        480,  480,  44100},
    {113, "k113.mpg",  "mpeg",     "mpeg1video", "mp2",        320,  240,  44100},
    {114, "k114.rm",   "rm",       "rv20",       "ac3",        320,  240,  44100},
    // MP4视频
    {1100, "k1100.mp4", "mp4",     "mpeg4",      "mp3float",   320,  240,  44100},
    {1101, "k1101.mp4", "mp4",     "mpeg4",      "mp3float",   Kept, Kept, 44100},
    {1102, "k1102.mp4", "mp4",     "h264",       "mp3float",   Kept, Kept, 44100},
    {1103, "k1103.mp4", "mp4",     "h264",       "aac",        Kept, Kept, 44100},
    {1104, "k1104.mp4", "mp4",     "h264",       "mp3float",   Kept, Kept, 44100},
    // iPod视频
    {400, "k400.mp4",  "mp4",      "h264",       "aac",        320,  240,  48000},
    {401, "k401.mp4",  "mp4",      "mpeg4",      "aac",        320,  240,  48000},
    {402, "k402.mp4",  "mp4",      "mpeg4",      "aac",        320,  240,  48000},
    {403, "k403.mp4",  "mp4",      "mpeg4",      "aac",        640,  480,  48000},
    {404, "k404.mp4",  "mp4",      "mpeg4",      "aac",        640,  480,  48000},
    {405, "k405.mp4",  "mp4",      "h264",       "aac",        640,  480,  48000},
    {406, "k406.mp4",  "mp4",      "mpeg4",      "aac",        640,  480,  48000},
    {407, "k407.mp4",  "mp4",      "mpeg4",      "aac",        480,  320,  48000},
    {408, "k408.mp4",  "mp4",      "mpeg4",      "aac",        640,  480,  48000},
    {409, "k409.mp4",  "mp4",      "h264",       "aac",        640,  480,  48000},
    {410, "k410.mp4",  "mp4",      "mpeg4",      "aac",        640,  480,  48000},
    {411, "k411.mp4",  "mp4",      "mpeg4",      "aac",        640,  272,  48000},
    {412, "k412.mp4",  "mp4",      "mpeg4",      "aac",        320,  240,  48000},
    {413, "k413.mp4",  "mp4",      "mpeg4",      "aac",        480,  320,  48000},
};
// clang-format on

// An input clip, copied under names with its prefix.
struct TInputClip {
    const char* Clip;
    const char* Prefix;
    int64_t Duration;   // of its content, microseconds
    int Width, Height;  // of its pictures
};

// Through every entry. A sound file's front cover is left out of a sound
// entry and becomes the picture stream of a video entry.
const TInputClip EveryEntryClips[] = {
    {"mpeg4_mp2.avi", "", 2000000, 320, 240},  // 25 fps, 44.1 kHz stereo
    {"cover.mp3", "c_", 3000000, 64, 64},
    {"cover.m4a", "m_", 3000000, 64, 64},
};

// Pictures stamped an hour after their sound, both lasting 5 s: through a
// video entry of each kind of container.
const TInputClip StampedApartClips[] = {
    {"stamped_apart.asf", "a_", 5000000, 320, 240},
    {"stamped_apart.mkv", "k_", 5000000, 320, 240},
    {"stamped_apart.ts", "t_", 5000000, 320, 240},
};
const int StampedApartKeys[] = {100, 101, 103, 105, 106, 108, 109, 111, 114, 400};

// "mp3float(MP3 (MPEG audio layer 3))" -> "mp3float".
std::string CodecOf(const std::string& probed)
{
    return probed.substr(0, probed.find('('));
}

bool NamesContainer(const std::string& names, const std::string& name)
{
    return QString::fromStdString(names)
        .split(QLatin1Char(','))
        .contains(QString::fromStdString(name));
}

const TEntryCase& EntryOf(int key)
{
    for (const TEntryCase& entry : EntryCases)
        if (entry.Key == key)
            return entry;
    throw std::out_of_range("no entry " + std::to_string(key));
}

class EveryEntry : public TBatchWindow {
protected:
    // Every clip through every entry, 4 files at once, within the time given;
    // each row ends "100%" and the prober reads each output back with the
    // streams its entry promises and the clip's length. No row reads "100%"
    // before its task has ended; outputs that grow far beyond what the clips
    // hold stop the run.
    void ConvertAndCheck(std::span<const TInputClip> clips,
                         const std::vector<const TEntryCase*>& entries, int seconds)
    {
        FilesAtOnce(4);
        for (const TInputClip& clip : clips) {
            const QString extension = QFileInfo(QString::fromLatin1(clip.Clip)).suffix();
            for (const TEntryCase* entry : entries)
                Add(Input(clip.Clip, QStringLiteral("%1k%2.%3")
                                         .arg(QLatin1String(clip.Prefix))
                                         .arg(entry->Key)
                                         .arg(extension)),
                    entry->Key);
        }
        ASSERT_EQ(RowCount(), static_cast<int>(clips.size() * entries.size()));
        bool early = false;
        Window->DURUR.SetOnProgress([&](TCustomFFmpegVCL* sender, PProgressInfo info) {
            Window->DURURProgress(sender, info);
            early = early || SubItem(info->TaskIndex, siProgress) == QStringLiteral("100%");
        });
        // The outputs, temporaries too: a task that runs away repeats a
        // picture without reporting progress.
        const auto runaway = [this] {
            qint64 bytes = 0;
            for (const QString& name : Entries(OutputFolder()))
                bytes += QFileInfo(OutputFolder() + QLatin1Char('/') + name).size();
            return bytes > 256 * 1024 * 1024;
        };
        Window->btnStartClick();
        const bool ended = WaitUntil(
            [&] { return (!Window->StartPrepares() && !Window->DURUR.Working()) || runaway(); },
            seconds);
        if (Window->StartPrepares() || Window->DURUR.Working())
            Window->btnStopClick();
        ASSERT_TRUE(ended);
        ASSERT_FALSE(runaway());
        EXPECT_FALSE(early);
        for (const auto& message : BatchDialogs.Messages())
            ADD_FAILURE() << message.Text.toStdString();

        for (int row = 0; row < RowCount(); ++row) {
            const TInputClip& clip = clips[row / entries.size()];
            const TEntryCase& entry = *entries[row % entries.size()];
            SCOPED_TRACE(std::string(clip.Clip) + " " + std::to_string(entry.Key));
            EXPECT_EQ(SubItem(row, siProgress), "100%");
            const std::string output = std::string(clip.Prefix) + entry.Output;
            ASSERT_EQ(SubItem(row, siOutputName), QString::fromStdString(output));
            const std::string path = OutFile(QString::fromStdString(output));
            TAVProbe probe;
            if (!probe.LoadFile(path)) {
                ADD_FAILURE() << path << ": " << probe.LastErrMsg();
                continue;
            }
            EXPECT_TRUE(NamesContainer(probe.FormatName(), entry.Format)) << probe.FormatName();
            ASSERT_EQ(probe.AudioStreamCount(), 1);
            EXPECT_EQ(CodecOf(probe.FirstAudioStreamInfo().CodecName), entry.Audio);
            EXPECT_EQ(probe.FirstAudioStreamInfo().SampleRate, entry.SampleRate);
            EXPECT_NEAR(probe.FileStreamInfo().Duration, clip.Duration, clip.Duration / 10);
            if (!entry.Video) {
                EXPECT_EQ(probe.VideoStreamCount(), 0);
                continue;
            }
            ASSERT_EQ(probe.VideoStreamCount(), 1);
            const TVideoStreamInfo video = probe.FirstVideoStreamInfo();
            EXPECT_EQ(CodecOf(video.CodecName), entry.Video);
            EXPECT_EQ(video.Width, entry.Width == Kept ? clip.Width : entry.Width);
            EXPECT_EQ(video.Height, entry.Height == Kept ? clip.Height : entry.Height);
        }
    }
};

}  // namespace

TEST_F(EveryEntry, ConvertsClipsThroughTheWindow)
{
    ASSERT_EQ(std::size(EntryCases), 47u);
    std::vector<const TEntryCase*> entries;
    for (const TEntryCase& entry : EntryCases)
        entries.push_back(&entry);
    ConvertAndCheck(EveryEntryClips, entries, 240);
}

TEST_F(EveryEntry, PicturesStampedApartEndWithTheirContent)
{
    std::vector<const TEntryCase*> entries;
    for (const int key : StampedApartKeys)
        entries.push_back(&EntryOf(key));
    // Each ends within seconds: the whole run well within a minute and a half.
    ConvertAndCheck(StampedApartClips, entries, 90);
}
