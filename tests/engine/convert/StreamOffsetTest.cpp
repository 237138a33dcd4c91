// Streams that start a little apart keep their offset through the window's
// entries, in every kind of container: a phone's pictures 83 ms after its
// sound (the first picture held where the output's rate is constant), a
// WebM's sound 44 ms after its pictures (silence before it, which keeps its
// place also where the container times the sound by its samples from the
// start, as RealMedia does, or where the encoder's delay would move it, as
// WMA's in ASF). Checked on the content: against the onset of the tone,
// each numbered picture shows where it showed in the input, within half a
// picture (the AVI's MP3 starts 15 ms late from its encoder's delay); the
// sound was 41 to 46 ms off in RealMedia and ASF.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/support/SoundLevels.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/FrameNumberPattern.h"

namespace {

using StreamOffset = TTestFolder;

// When each numbered picture first shows and when the tone sets in, in
// seconds on the file's time line.
struct TTimedContent {
    std::map<int, double> Pictures;
    double Onset = NAN;
};

// The decoder of the best stream of AType, opened; null when there is none.
TCodecContextPtr OpenDecoder(AVFormatContext* AFile, AVMediaType AType, int& AIndex)
{
    const AVCodec* codec = nullptr;
    AIndex = ffapi::av_find_best_stream(AFile, AType, -1, -1, &codec, 0);
    if (AIndex < 0 || !codec)
        return nullptr;
    TCodecContextPtr decoder(ffapi::avcodec_alloc_context3(codec));
    const AVStream* st = AFile->streams[AIndex];
    if (!decoder || ffapi::avcodec_parameters_to_context(decoder.get(), st->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = st->time_base;
    if (ffapi::avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

TTimedContent ReadTimedContent(const std::string& APath)
{
    TTimedContent content;
    AVFormatContext* raw = nullptr;
    if (ffapi::avformat_open_input(&raw, APath.c_str(), nullptr, nullptr) < 0)
        return content;
    const TOwnedByAddress<AVFormatContext, ffapi::avformat_close_input> file(raw);
    if (ffapi::avformat_find_stream_info(raw, nullptr) < 0)
        return content;
    int index[2] = {-1, -1};
    TCodecContextPtr decoders[2] = {OpenDecoder(raw, AVMEDIA_TYPE_VIDEO, index[0]),
                                    OpenDecoder(raw, AVMEDIA_TYPE_AUDIO, index[1])};
    if (!decoders[0] || !decoders[1])
        return content;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    TAVFramePtr frame(ffapi::av_frame_alloc());
    const auto receive = [&](int AKind) {
        AVCodecContext* decoder = decoders[AKind].get();
        while (ffapi::avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const AVFrame& f = *frame;
            const double time = static_cast<double>(f.best_effort_timestamp) *
                                av_q2d(raw->streams[index[AKind]]->time_base);
            if (AKind == 0) {
                const int number = FrameNumberFromLuma(f.data[0], f.linesize[0], f.width, f.height);
                if (number >= 0)
                    content.Pictures.emplace(number, time);
            } else if (std::isnan(content.Onset)) {
                const auto format = static_cast<AVSampleFormat>(f.format);
                const int step =
                    ffapi::av_sample_fmt_is_planar(format) ? 1 : f.ch_layout.nb_channels;
                for (int i = 0; i < f.nb_samples && std::isnan(content.Onset); ++i)
                    if (std::abs(SampleValue(f.extended_data[0], format, size_t(i) * step)) > 0.05)
                        content.Onset = time + static_cast<double>(i) / f.sample_rate;
            }
            ffapi::av_frame_unref(frame.get());
        }
    };
    while (ffapi::av_read_frame(raw, packet.get()) >= 0) {
        for (int kind = 0; kind < 2; ++kind)
            if (packet->stream_index == index[kind] &&
                ffapi::avcodec_send_packet(decoders[kind].get(), packet.get()) >= 0)
                receive(kind);
        ffapi::av_packet_unref(packet.get());
    }
    for (int kind = 0; kind < 2; ++kind) {
        ffapi::avcodec_send_packet(decoders[kind].get(), nullptr);
        receive(kind);
    }
    return content;
}

// The middle of how much later than in AInput each picture shows in
// AOutput, both against their tone's onset; seconds.
double MedianLateness(const TTimedContent& AInput, const TTimedContent& AOutput)
{
    std::vector<double> late;
    for (const auto& [number, time] : AOutput.Pictures)
        if (const auto in = AInput.Pictures.find(number); in != AInput.Pictures.end())
            late.push_back((time - AOutput.Onset) - (in->second - AInput.Onset));
    if (late.empty())
        return NAN;
    std::nth_element(late.begin(), late.begin() + late.size() / 2, late.end());
    return late[late.size() / 2];
}

}  // namespace

TEST_F(StreamOffset, StreamsALittleApartKeepTheirOffsetInEveryContainer)
{
    // Both clips and the outputs 25 pictures a second (Matroska times each
    // picture as its input does). AVI, MP4, Matroska, an MPEG program
    // stream, ASF, RealMedia; the pictures' clip not through ASF, whose WMA
    // decoder gives nothing of the first 43 ms of a sound that starts at
    // the file's start, where its tone starts.
    const struct {
        const char* Clip;
        int Key;
    } cases[] = {{"late_pictures.mp4", 104}, {"late_pictures.mp4", 101}, {"late_pictures.mp4", 105},
                 {"late_pictures.mp4", 107}, {"late_pictures.mp4", 114}, {"late_sound.webm", 104},
                 {"late_sound.webm", 101},   {"late_sound.webm", 105},   {"late_sound.webm", 107},
                 {"late_sound.webm", 108},   {"late_sound.webm", 114}};
    std::vector<TEntryJob> jobs;
    for (const auto& c : cases)
        jobs.push_back(NumberedEntryJob(ClipPath(c.Clip), c.Key, folder, jobs.size()));
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << jobs[i].Input << " through " << jobs[i].Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TTimedContent output = ReadTimedContent(jobs[i].Output);
        ASSERT_GE(output.Pictures.size(), 45u);
        EXPECT_NEAR(MedianLateness(ReadTimedContent(jobs[i].Input), output), 0, 0.02);
    }
}

// An ASS subtitle track from 0 s, the pictures and the sound from 0.3 s for
// 2 s (Matroska): an output starts where the streams it carries start, and
// lasts their 2 s where it leaves the subtitles out; it lasted from the
// subtitle's start, 2.3 s. The Matroska entry carries the subtitles, and
// so starts with them.
TEST_F(StreamOffset, ASubtitleThatStartsFirstStartsOnlyTheOutputsThatCarryIt)
{
    const std::string clip = ClipPath("subtitle_first.mkv");
    std::vector<TEntryCase> cases{
        {clip, 104, 50, 1, 25}, {clip, 1102, 50, 1, 25}, {clip, 105, 50, 1, 0}};
    cases[0].Length = cases[1].Length = 2.0;
    cases[2].Length = 2.3;
    ExpectEntryOutputs(cases, InFolder(""));
}
