#include "tests/player/events/FileContent.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "engine/common/FFUtils.h"
#include "engine/common/MediaOwners.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegApi.h"

namespace {

using TInputPtr = TOwnedByAddress<AVFormatContext, ffapi::avformat_close_input>;

// The decoder of AStream, opened; null when the library has none.
TCodecContextPtr OpenDecoder(const AVStream& AStream)
{
    const AVCodec* codec = ffapi::avcodec_find_decoder(AStream.codecpar->codec_id);
    if (!codec)
        return nullptr;
    TCodecContextPtr ctx(ffapi::avcodec_alloc_context3(codec));
    if (!ctx || ffapi::avcodec_parameters_to_context(ctx.get(), AStream.codecpar) < 0)
        return nullptr;
    ctx->pkt_timebase = AStream.time_base;
    std::lock_guard lock(GlobalCodecLock());
    if (ffapi::avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

// One chosen stream being decoded, and what is noted of it in its time base.
struct TStreamReading {
    int Index = -1;
    TCodecContextPtr Decoder;
    std::vector<int64_t> Keys;             // stamps of the key packets
    std::vector<int64_t> Decoded;          // stamps of the decoded frames
    int64_t FirstPacket = AV_NOPTS_VALUE;  // the lowest stamp of its packets
    int64_t End = AV_NOPTS_VALUE;          // where the last decoded frame ends
    int LongestFrame = 0;                  // samples of the longest frame of sound
    // Its packets carry decoding stamps only (AVI), judged on the first.
    std::optional<bool> DecodingStampsOnly;
    AVRational FrameRate{0, 1};
};

// A decoded frame's time in the stream's time base: the library's best
// effort, which for a stream of decoding stamps only is the stamp of the
// packet that made the decoder hand the picture out. Behind a decoder that
// holds has_b_frames pictures back that is as many pictures late (frame 0 of
// mpeg4_bframes.avi comes with the stamp of frame 1): each picture is timed
// by its place in display order, as the player and the prober time it.
int64_t FrameTime(const TStreamReading& AReading, const AVFrame& AFrame)
{
    const int64_t stamp = AFrame.best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE || AFrame.pts != AV_NOPTS_VALUE || AFrame.sample_rate > 0 ||
        !AReading.DecodingStampsOnly.value_or(false))
        return stamp;
    return stamp - DecodingStampDelay(AReading.Decoder->has_b_frames, AReading.FrameRate,
                                      AReading.Decoder->pkt_timebase);
}

void TakeFrames(TStreamReading& AReading, AVFrame* AFrame)
{
    while (ffapi::avcodec_receive_frame(AReading.Decoder.get(), AFrame) == 0) {
        const int64_t stamp = FrameTime(AReading, *AFrame);
        if (stamp != AV_NOPTS_VALUE) {
            AReading.Decoded.push_back(stamp);
            if (AFrame->sample_rate > 0) {
                AReading.End = stamp + ffapi::av_rescale_q(AFrame->nb_samples,
                                                           AVRational{1, AFrame->sample_rate},
                                                           AReading.Decoder->pkt_timebase);
                AReading.LongestFrame = std::max(AReading.LongestFrame, AFrame->nb_samples);
            }
        }
        ffapi::av_frame_unref(AFrame);
    }
}

// Reads every packet of the chosen streams into their decoders.
void ReadStreams(AVFormatContext& AInput, std::vector<TStreamReading*> AReadings)
{
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    TAVFramePtr frame(ffapi::av_frame_alloc());
    if (!packet || !frame)
        return;
    while (ffapi::av_read_frame(&AInput, packet.get()) >= 0) {
        for (TStreamReading* reading : AReadings)
            if (packet->stream_index == reading->Index) {
                const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if ((packet->flags & AV_PKT_FLAG_KEY) && stamp != AV_NOPTS_VALUE)
                    reading->Keys.push_back(stamp);
                if (!reading->DecodingStampsOnly)
                    reading->DecodingStampsOnly = packet->pts == AV_NOPTS_VALUE;
                if (stamp != AV_NOPTS_VALUE)
                    reading->FirstPacket = reading->FirstPacket == AV_NOPTS_VALUE
                                               ? stamp
                                               : std::min(reading->FirstPacket, stamp);
                ffapi::avcodec_send_packet(reading->Decoder.get(), packet.get());
                TakeFrames(*reading, frame.get());
            }
        ffapi::av_packet_unref(packet.get());
    }
    for (TStreamReading* reading : AReadings) {
        ffapi::avcodec_send_packet(reading->Decoder.get(), nullptr);
        TakeFrames(*reading, frame.get());
    }
}

int64_t FileTime(int64_t AStamp, AVRational ABase, int64_t AStart)
{
    return ffapi::av_rescale_q(AStamp, ABase, AV_TIME_BASE_Q) - AStart;
}

// Stamps in the time base ABase as microseconds from AStart, in order.
std::vector<int64_t> FileTimes(std::vector<int64_t> AStamps, AVRational ABase, int64_t AStart)
{
    for (int64_t& stamp : AStamps)
        stamp = FileTime(stamp, ABase, AStart);
    std::sort(AStamps.begin(), AStamps.end());
    return AStamps;
}

// Sound and pictures lie apart when the later of the two starts more than
// this after the earlier one has ended, and after a gap longer than that one
// lasts.
constexpr int64_t StampedApartGap = 10000000;

// Streams stamped apart (pictures a thousand hours after their sound) each
// count from their own start: the later one is moved back onto the earlier
// one's start. ASoundStart: where the sound starts, from the file's start.
void CountFromOwnStarts(TFileContent& AContent, int64_t ASoundStart)
{
    if (!AContent.Pictures)
        return;
    TFilePictures& pictures = *AContent.Pictures;
    TFileSound& sound = *AContent.Sound;
    const int64_t picturesStart = pictures.Times.front();
    const auto apart = [](int64_t AStart, int64_t AEnd, int64_t ALateStart) {
        return ALateStart - AEnd > std::max(StampedApartGap, AEnd - AStart);
    };
    if (apart(ASoundStart, sound.End, picturesStart)) {
        for (std::vector<int64_t>* times : {&pictures.Times, &pictures.KeyFrames})
            for (int64_t& time : *times)
                time -= picturesStart - ASoundStart;
        pictures.StampedApart = true;
    } else if (apart(picturesStart, pictures.Times.back(), ASoundStart)) {
        sound.End -= ASoundStart - picturesStart;
        pictures.StampedApart = true;
    }
}

}  // namespace

int64_t TFilePictures::KeyLanding(int64_t ATarget) const
{
    if (StampedApart)
        return ExactLanding(ATarget);
    const auto after = std::upper_bound(KeyFrames.begin(), KeyFrames.end(), ATarget);
    if (after == KeyFrames.begin())
        return Times.front();
    const auto shown = std::lower_bound(Times.begin(), Times.end(), *(after - 1));
    return shown != Times.end() ? *shown : Times.back();
}

int64_t TFilePictures::ExactLanding(int64_t ATarget) const
{
    const auto after = std::upper_bound(Times.begin(), Times.end(), ATarget);
    return after == Times.begin() ? Times.front() : *(after - 1);
}

int64_t TFileContent::End() const
{
    return std::max(Pictures ? Pictures->Times.back() : 0, Sound ? Sound->End : 0);
}

std::optional<TFileContent> ReadFileContent(const std::string& APath, std::string& AError)
{
    AVFormatContext* opened = nullptr;
    if (ffapi::avformat_open_input(&opened, APath.c_str(), nullptr, nullptr) < 0) {
        AError = "the library cannot open it";
        return std::nullopt;
    }
    TInputPtr input(opened);
    if (ffapi::avformat_find_stream_info(input.get(), nullptr) < 0) {
        AError = "the library finds no stream information";
        return std::nullopt;
    }
    TStreamReading video, sound;
    std::vector<TStreamReading*> readings;
    for (auto [reading, type] :
         {std::pair{&video, AVMEDIA_TYPE_VIDEO}, {&sound, AVMEDIA_TYPE_AUDIO}}) {
        reading->Index = ffapi::av_find_best_stream(input.get(), type, -1, -1, nullptr, 0);
        // A cover is a still picture, not pictures that play, and a stream
        // the library reads as 0x0 holds no picture at all.
        if (reading->Index >= 0 && type == AVMEDIA_TYPE_VIDEO) {
            const AVStream& stream = *input->streams[reading->Index];
            if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) || stream.codecpar->width <= 0 ||
                stream.codecpar->height <= 0)
                reading->Index = -1;
        }
        if (reading->Index < 0)
            continue;
        reading->Decoder = OpenDecoder(*input->streams[reading->Index]);
        reading->FrameRate = input->streams[reading->Index]->r_frame_rate;
        if (!reading->Decoder) {
            AError = "no decoder for one of its streams";
            return std::nullopt;
        }
        readings.push_back(reading);
    }
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = AVDISCARD_ALL;
    for (TStreamReading* reading : readings)
        input->streams[reading->Index]->discard = AVDISCARD_DEFAULT;
    ReadStreams(*input, readings);

    const int64_t start = input->start_time != AV_NOPTS_VALUE ? input->start_time : 0;
    TFileContent content;
    if (video.Index >= 0) {
        const AVRational base = input->streams[video.Index]->time_base;
        TFilePictures pictures{FileTimes(std::move(video.Decoded), base, start),
                               FileTimes(std::move(video.Keys), base, start)};
        // Pictures stamped before the file's start lie before the start of
        // its edit list: the decoder hands out those it needs to decode the
        // first picture after it.
        std::erase_if(pictures.Times, [](int64_t t) { return t < 0; });
        if (pictures.Times.empty()) {
            AError = "its video gives no picture";
            return std::nullopt;
        }
        content.Pictures = std::move(pictures);
    }
    if (sound.Index >= 0) {
        if (sound.End == AV_NOPTS_VALUE) {
            AError = "its sound gives no sample";
            return std::nullopt;
        }
        const int rate = sound.Decoder->sample_rate;
        const AVRational base = input->streams[sound.Index]->time_base;
        content.Sound = TFileSound{rate, FileTime(sound.End, base, start),
                                   rate > 0 ? sound.LongestFrame * int64_t{1000000} / rate : 0};
        if (sound.FirstPacket != AV_NOPTS_VALUE)
            CountFromOwnStarts(content, FileTime(sound.FirstPacket, base, start));
    }
    return content;
}
