// The real files that nobody on this project made, through the window: all
// of them added with one add command (each probed with the length other
// tools read, or refused with its reason), then converted through one entry
// of each container family, 4 files at once. Each row ends as its table
// line says; each output is read back for its length, its pictures, their
// upright sides and the sound's channels; a failed row leaves no file.

#include <QString>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "app/rows/RowExtras.h"
#include "tests/app/support/BatchWindow.h"
#include "tests/engine/support/SoundLevels.h"
#include "tests/engine/support/WrittenVideo.h"
#include "tests/fixtures/KnownDepartures.h"
#include "tests/fixtures/RealMedia.h"

namespace {

// One entry of each container family of the main window, with what it
// promises. Where a family has an entry that keeps the source's picture rate
// and size, it stands for the family. FLV has no entry there (its entries
// are the hidden form's).
struct TFamilyEntry {
    int Key;
    const char* Family;
    bool Video;         // the entry writes pictures
    int Width, Height;  // 0: the source's upright size
    bool KeepsRate;     // every source picture reaches the output
    int Channels;       // 0: the source's
};

// clang-format off
const TFamilyEntry FamilyEntries[] = {
    // XviD: the source's size and rate; MP3 stereo.
    {104, "AVI",       true,  0,   0,   true,  2},
    // MP4 (the MP4, MOV and 3GP muxer): the source's size at 25 fps; MP3 stereo.
    {101, "MP4",       true,  0,   0,   false, 2},
    // The source's size at 29.97 fps; MP3 stereo.
    {105, "Matroska",  true,  0,   0,   false, 2},
    // MPEG-2: the source's size at 25 fps; MP2 stereo.
    {107, "MPEG-PS",   true,  0,   0,   false, 2},
    // ASF: the source's size and rate; WMA stereo.
    {108, "ASF",       true,  0,   0,   true,  2},
    // RealVideo 2 at 320x240 and 25 fps; AC-3 with the source's channels.
    {114, "RealMedia", true,  320, 240, false, 0},
    // Sound alone, stereo.
    {200, "MP3",       false, 0,   0,   false, 2},
};
// clang-format on

// How a row of a file ends.
enum class TEnd {
    Converts,        // "100%" in every entry
    Fails,           // "失败" in every entry (or refused by the add): nothing decodes
    SoundEntryFails  // no sound: "失败" in the sound entry, "100%" in the others
};

// What a file is expected to give where facts.tsv does not say it alone.
// Lengths in seconds, 0: from the facts (the add's and a video entry's the
// file's duration, the sound entry's the sound's).
struct TFileCase {
    const char* File;
    TEnd End = TEnd::Converts;
    const char* Refusal = nullptr;  // a text of the reason the add gives; nullptr: added
    double AddedLength = 0;
    double Length = 0;       // of what a video entry carries
    double SoundLength = 0;  // of what the sound entry carries
    int Pictures = 0;        // the source's pictures; 0: pictures_decoded
    int Channels = 0;        // of the source's sound; 0: the facts'
};

const TFileCase FileCases[] = {
    // Its sound starts 44 ms after the pictures and lasts 1.024 s, to
    // 1.068 s, where a video entry's output ends: it carries the sound from
    // the output's start.
    {.File = "mp4/sample.mp4", .Length = 1.068},
    {"mp4/sample_fragmented.mp4"},
    // The main track's 53 pictures all decode (the second track's 2 are not
    // converted); GStreamer counts 52.
    {.File = "mp4/mv_with_2_top_shots.mp4", .End = TEnd::SoundEntryFails, .Pictures = 53},
    // The same streams as mp4/sample.mp4.
    {.File = "mp4/sample_rotate_and_reflect.mp4", .Length = 1.068},
    // The first track's 30 pictures all decode; GStreamer counts 29.
    {.File = "mp4/sample_empty_track.mp4", .Pictures = 30},
    // The edit starts at a picture 0.333 s after a key frame: of the 68
    // pictures decoded, the 10 before it are not shown, and the last one
    // shown ends at 2.0 s, before the sound (2.258 s); the 2.772 s are the
    // track header's. GStreamer's 69 and the dump's 62 count either way.
    {.File = "mp4/sample_edit_list_no_sync_frame_before_edit.mp4", .Length = 2.258, .Pictures = 58},
    {.File = "mp4/sample_android_slow_motion.mp4", .End = TEnd::SoundEntryFails},
    // Each of its 54 frames holds one block of 256 samples, but the track
    // stamps them 1536 samples apart: 0.288 s of sound over 1.728 s of
    // stamps, which the conversion writes without the gaps.
    {.File = "mp4/sample_eac3.mp4", .SoundLength = 0.288},
    // One picture a second, each shown for a second: 12 s. The edit leaves out
    // the first of the 13 samples.
    {.File = "mp4/iibbibb_editlist_videoonly.mp4",
     .End = TEnd::SoundEntryFails,
     .Length = 12.0,
     .Pictures = 12},
    {"mp4/internal_emulator_transformer_output_270_rotated.mp4"},
    // The library's best sound stream is the AAC stereo one, which the
    // conversion takes.
    {.File = "mp4/sample_ac3_aac.mp4", .Channels = 2},
    {"mp4/sample_alac.mp4"},
    {.File = "mp4/h265_bframes.mp4", .End = TEnd::SoundEntryFails},
    // Its 120 pictures are stamped from 10 s on: 4 s of them, the 14 s
    // counted from 0.
    {.File = "mp4/bbb_800x640_768kbps_30fps_avc_2b_firstpts_10_sec.mp4",
     .End = TEnd::SoundEntryFails,
     .Length = 4.0},
    // The header promises 6,422 s of sound; the library decodes none of it.
    {.File = "mp4/large_stbl_truncated_after_moov.m4b", .End = TEnd::Fails},
    // The track holds 1.003 s of sound; the 1.46 s are the movie header's.
    {.File = "mp4/sample_opus.mp4", .SoundLength = 1.003},
    {"mkv/sample.mkv"},
    {"mkv/sample_with_chapters.mkv"},
    {.File = "mkv/sample_av1.mkv", .End = TEnd::SoundEntryFails},
    {"mka/opus-5.1.mka"},
    {"mka/bear-alac.mka"},
    {"flac/bear_with_picture.flac"},
    // The header promises 2.741 s; the library decodes no sample of it.
    {.File = "flac/bear_32bit.flac", .End = TEnd::Fails},
    // 131,568 samples at 48 kHz, 2.741 s as the other bear files; the facts'
    // 2.968 s are a guess from the bit rate.
    {.File = "flac/bear_no_num_samples.flac", .AddedLength = 2.741, .SoundLength = 2.741},
    // 30 pictures at 30 fps: 1 s; the facts' 0.9 s go from the first stamp
    // to the last.
    {.File = "ts/sample_h264.ts", .End = TEnd::SoundEntryFails, .Length = 1.0},
    {"ts/sample_ac3.ts"},
    {"ts/sample_h262_mpeg_audio.ts"},
    // No tool gave facts, so the add's length goes unchecked (the library
    // reads 0.046 s from the stamps of its two packets); it holds 0.232 s of
    // stereo AAC.
    {.File = "ts/sample_latm.ts", .SoundLength = 0.232, .Channels = 2},
    {"mp3/bear-vbr-xing-header.mp3"},
    {"mp3/bear-id3.mp3"},
    // 22,622 bytes of 4-bit mono at 44.1 kHz hold 1.02 s, not the facts' 1.408.
    {.File = "wav/sample_ima_adpcm.wav", .AddedLength = 1.018, .SoundLength = 1.018},
    {"wav/sample_rf64.wav"},
    {"ogg/bear.opus"},
    // The facts name no sound; the library decodes stereo Vorbis.
    {.File = "ogg/bear_vorbis_gap.ogg", .Channels = 2},
    // From its first stamp (0.067 s) to the end of its sound: 1.09 s. Its AAC
    // is mono, as in mp4/sample.mp4; the FLV header's flag says stereo.
    {.File = "flv/sample.flv", .Length = 1.09, .Channels = 1},
    {"avi/sample.avi"},
    {"3gp/bbb_mono_8kHz_12.2kbps_amrnb.3gp"},
    {"amr/sample_nb.amr"},
    {"aac/sine.aac"},
    // The library has no MIDI reader.
    {.File = "midi/Twinkle.mid", .End = TEnd::Fails, .Refusal = "MIDI"},
    // Its MP3 packets are stamped a fraction of a millisecond apart.
    {"avi/sample-with-large-length.avi"},
    // Its MPEG-2 video stream holds no picture: the AC-3 sound is all there is.
    {"ts/sample_with_sdt.ts"},
    // Its 30 pictures are stamped 1.7 ms apart, from 0 to 0.048 s; the sound
    // lasts 1.01 s; the PGS subtitles (to 1.24 s) are not converted.
    {.File = "mkv/sample_with_pgs_subtitles.mkv", .Length = 1.01},
    // Pictures stamped 1,000 hours after its 195 s of sound: the library
    // reads 316 of them from its 322 payloads.
    {.File = "wmv/asf_video_stamped_1000h.wmv", .Pictures = 316},
    // A capture with no sound: 68 pictures on a 15 fps grid of 444 places.
    {.File = "avi/tree.avi", .End = TEnd::SoundEntryFails},
};

// The checks of the table: the add, and the row's end through an entry
// ("through 104").
constexpr std::string_view AddedLength = "the added length";

std::string Through(int AKey)
{
    return "through " + std::to_string(AKey);
}

// Cells where the conversion is known to depart from the cases above: none.
constexpr std::span<const TKnownDeparture> KnownDepartures;

const TFileCase& CaseOf(const std::string& AFile)
{
    for (const TFileCase& c : FileCases)
        if (AFile == c.File)
            return c;
    throw std::out_of_range("no case for " + AFile);
}

// "mp4/sample.mp4" -> "mp4_sample.mp4": a name of its own in one folder.
QString LocalName(const std::string& AFile)
{
    return QString::fromStdString(AFile).replace(QLatin1Char('/'), QLatin1Char('_'));
}

// Within 5 % or 0.1 s.
bool Near(double AValue, double AExpected)
{
    return std::abs(AValue - AExpected) <= std::max(0.1, AExpected * 0.05);
}

// A real file beside its facts and expectations, and the row it was added in.
struct TAddedReal {
    TRealFacts Facts;
    const TFileCase* Case;
    QString Input;
};

// The length of the longest stream the entry carries, in seconds: through
// a video entry the file's, or the sound's where it has no pictures.
double ExpectedLength(const TAddedReal& AFile, const TFamilyEntry& AEntry)
{
    const TRealFacts& f = AFile.Facts;
    const TFileCase& c = *AFile.Case;
    if (AEntry.Video && f.HasVideo())
        return c.Length ? c.Length : std::max(f.Duration.value_or(0), f.AudioDuration.value_or(0));
    if (c.SoundLength)
        return c.SoundLength;
    return f.AudioDuration.value_or(f.Duration.value_or(0));
}

void PrintTo(const TFamilyEntry& AEntry, std::ostream* AOut)
{
    *AOut << AEntry.Family << " (" << AEntry.Key << ")";
}

class RealFiles : public TBatchWindow {
protected:
    // Every real file copied into the input folder and added with one add
    // command with the entry of key, 4 files probed at once.
    std::vector<TAddedReal> AddAll(int AKey)
    {
        std::vector<TAddedReal> files;
        QStringList inputs;
        for (TRealFacts& facts : ReadRealFacts()) {
            const QString input = InputFolder() + QLatin1Char('/') + LocalName(facts.File);
            EXPECT_TRUE(QFile::copy(QString::fromStdString(RealMediaPath(facts.File)), input))
                << facts.File;
            const TFileCase* c = &CaseOf(facts.File);
            files.push_back({std::move(facts), c, input});
            inputs << input;
        }
        EXPECT_EQ(files.size(), std::size(FileCases));
        FilesAtOnce(4);
        Window->lvFiles->SetSelected(nullptr);
        ChooseKey(AKey);
        BatchDialogs.AnswerOpenFile({true, inputs});
        Window->Button8Click();
        return files;
    }

    // The row of an input, -1 for none.
    int RowOf(const QString& AInput) const
    {
        for (int row = 0; row < RowCount(); ++row)
            if (Row(row)->Caption() == AInput)
                return row;
        return -1;
    }
};

}  // namespace

// Each file is added with the length other tools read from it, or refused
// with a reason that says why; the refused files are listed in one message.
TEST_F(RealFiles, EachFileIsAddedWithItsLengthOrRefusedWithItsReason)
{
    const std::vector<TAddedReal> files = AddAll(200);
    QStringList refused;
    for (const TAddedReal& file : files) {
        SCOPED_TRACE(file.Facts.File);
        const int row = RowOf(file.Input);
        if (file.Case->Refusal) {
            EXPECT_EQ(row, -1);
            refused << file.Input;
            continue;
        }
        if (row < 0) {
            ADD_FAILURE() << "not added";
            continue;
        }
        const int task = SubItem(row, siTaskNumber).toInt() - 1;
        TAVProbe* probe = Window->DURUR.GetTaskAVProbe(task, 0);
        if (!probe) {
            ADD_FAILURE() << "no prober for task " << task;
            continue;
        }
        EXPECT_NE(SubItem(row, siDuration), QStringLiteral("N/A"));
        if (!file.Case->AddedLength && !file.Facts.Duration)
            continue;
        const double seconds = probe->FileStreamInfo().Duration / 1e6;
        const double expected =
            file.Case->AddedLength ? file.Case->AddedLength : *file.Facts.Duration;
        ExpectCell(KnownDepartures, file.Facts.File, AddedLength,
                   Near(seconds, expected)
                       ? testing::AssertionSuccess()
                       : testing::AssertionFailure() << seconds << " s, expected " << expected);
    }
    const auto messages = BatchDialogs.Messages();
    ASSERT_EQ(messages.size(), refused.isEmpty() ? 0u : 1u);
    if (refused.isEmpty())
        return;
    const QString text = messages[0].Text;
    for (const TAddedReal& file : files)
        if (file.Case->Refusal) {
            SCOPED_TRACE(file.Facts.File);
            // The file's line and its reason below it: a sentence in Chinese
            // that names what is missing.
            const QStringList lines = text.split(QLatin1Char('\n'));
            const qsizetype at = lines.indexOf(file.Input);
            ASSERT_GE(at, 0) << text.toStdString();
            ASSERT_LT(at + 1, lines.size());
            const QString reason = lines[at + 1];
            EXPECT_TRUE(reason.contains(QLatin1String(file.Case->Refusal))) << reason.toStdString();
            EXPECT_TRUE(std::any_of(reason.begin(), reason.end(), [](QChar c) {
                return c.unicode() >= 0x4E00;
            })) << reason.toStdString();
        }
}

class RealFilesThroughEntry : public RealFiles, public testing::WithParamInterface<TFamilyEntry> {};

// Every file through the entry, 4 at once: each row ends as its case says,
// each output lasts as long as the longest stream the entry carries, with
// every picture where the entry keeps the rate, upright, and the channels
// the entry promises; a failed row leaves no file.
TEST_P(RealFilesThroughEntry, EachFileConvertsAsItsCaseSays)
{
    const TFamilyEntry& entry = GetParam();
    const std::vector<TAddedReal> files = AddAll(entry.Key);
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd(300));

    QStringList written;
    for (const TAddedReal& file : files) {
        if (file.Case->Refusal)
            continue;
        const TRealFacts& facts = file.Facts;
        const TFileCase& c = *file.Case;
        SCOPED_TRACE(testing::Message() << facts.File << " through " << entry.Key);
        const int row = RowOf(file.Input);
        if (row < 0) {
            ADD_FAILURE() << "not added";
            continue;
        }
        const int channels = c.Channels ? c.Channels : facts.Channels.value_or(0);
        const bool sound = channels > 0;
        const bool fails = c.End == TEnd::Fails || (c.End == TEnd::SoundEntryFails && !entry.Video);
        const std::string end = SubItem(row, siProgress).toStdString();
        const bool endHeld =
            ExpectCell(KnownDepartures, facts.File, Through(entry.Key),
                       end == (fails ? "失败" : "100%") ? testing::AssertionSuccess()
                                                        : testing::AssertionFailure()
                                                              << "the row ends " << end << ": "
                                                              << RowHint(*Row(row)).toStdString());
        if (!endHeld || end != "100%")
            continue;
        written << SubItem(row, siOutputName);
        const std::string path = OutFile(SubItem(row, siOutputName));

        TAVProbe probe;
        if (!probe.LoadFile(path)) {
            ADD_FAILURE() << probe.LastErrMsg();
            continue;
        }
        // The header's length, or the sound's where it is longer: the library
        // reads an MPEG program stream's length to the start of its last
        // packet of several sound frames.
        const TSoundSamples soundRead = DecodeSound(path);
        const double length =
            std::max(probe.FileStreamInfo().Duration / 1e6,
                     soundRead.Rate ? double(soundRead.Channels[0].size()) / soundRead.Rate : 0);
        const double expected = ExpectedLength(file, entry);
        EXPECT_TRUE(Near(length, expected)) << length << " s, expected " << expected;
        if (sound) {
            EXPECT_EQ(probe.AudioStreamCount(), 1);
            EXPECT_EQ(soundRead.ChannelCount(), entry.Channels ? entry.Channels : channels)
                << soundRead.Error;
        }
        if (!entry.Video || !facts.HasVideo())
            continue;
        const TWrittenVideo video = ReadWrittenVideo(path);
        const bool sideways = std::lround(facts.Rotation.value_or(0)) % 180 == 90;
        const int width = sideways ? *facts.Height : *facts.Width;
        const int height = sideways ? *facts.Width : *facts.Height;
        const std::pair<int, int> sides =
            entry.Width ? std::pair(entry.Width, entry.Height) : std::pair(width, height);
        EXPECT_EQ(video.Sizes, (std::set<std::pair<int, int>>{sides}));
        if (entry.KeepsRate) {
            // Every picture, and no more than the source's rate fills over
            // the output's length (an AVI's with the sound encoder's delay
            // that its pictures follow): a constant-rate output repeats a
            // picture over a gap in the source's times.
            const int pictures = c.Pictures ? c.Pictures : facts.PicturesDecoded.value_or(0);
            EXPECT_GE(video.Pictures, pictures);
            EXPECT_LE(video.Pictures,
                      facts.FrameRate ? std::ceil(length * *facts.FrameRate) : pictures);
        }
    }
    // Outputs of the rows that ended well, and nothing else.
    written.sort();
    EXPECT_EQ(Entries(OutputFolder()), written);
}

INSTANTIATE_TEST_SUITE_P(Families, RealFilesThroughEntry, testing::ValuesIn(FamilyEntries),
                         [](const testing::TestParamInfo<TFamilyEntry>& AInfo) {
                             std::string name = AInfo.param.Family;
                             std::erase(name, '-');
                             return name;
                         });
