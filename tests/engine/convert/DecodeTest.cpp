// Decoding details on hand-made frames and streams: the volume is applied
// by sample format, and streams without a rate do not stop the clock.

#include <cmath>

#include "engine/transcoder/TranscodeTables.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

// The using-declarations make OutputPacket and ScaleVolume public here, so the tests can call them
// directly on hand-made frames and packets.
class TDecodeTranscoder : public TTestTranscoder {
public:
    using TCustomFFmpeg::OutputPacket;
    using TCustomFFmpeg::ScaleVolume;
};

// Allocates a frame on construction and frees it when the scope ends, so each case starts from a
// fresh frame and it is still freed when an ASSERT leaves the loop early.
struct TFrameOwner {
    AVFrame* F = ffapi::av_frame_alloc();
    ~TFrameOwner() { ffapi::av_frame_free(&F); }
};

// Views plane APlane of a frame's sample data as T; in a packed format every channel is
// interleaved in plane 0.
template <class T>
T* Samples(AVFrame* AFrame, int APlane = 0)
{
    return reinterpret_cast<T*>(AFrame->extended_data[APlane]);
}

TEST(Volume, ScaledBySampleFormatAndClipped)
{
    TDecodeTranscoder ffmpeg;
    ffmpeg.State().Faudio_volume = 512;  // twice as loud
    struct TCase {
        AVSampleFormat Format;
        double In[2];
        double Out[2];
    };
    // Each input is doubled, then clipped to the format's range: S16 20000 gives 40000, clipped to
    // 32767; S16P -20000 clips to -32768; FLTP 0.75 gives 1.5, clipped to 1.0; U8 is centred on
    // 128, so 138 (+10) becomes 148 and 250 (+122) clips to 255.
    const TCase cases[] = {
        {AV_SAMPLE_FMT_S16, {1000, 20000}, {2000, 32767}},
        {AV_SAMPLE_FMT_S16P, {-1000, -20000}, {-2000, -32768}},
        {AV_SAMPLE_FMT_S32, {100000, 2000000000}, {200000, 2147483647}},
        {AV_SAMPLE_FMT_FLTP, {0.25, 0.75}, {0.5, 1.0}},
        {AV_SAMPLE_FMT_DBL, {-0.25, -0.75}, {-0.5, -1.0}},
        {AV_SAMPLE_FMT_U8, {128 + 10, 250}, {128 + 20, 255}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ffapi::av_get_sample_fmt_name(c.Format));
        TFrameOwner frame;
        frame.F->format = c.Format;
        // One sample on each of two channels, so In[0] and In[1] are the left and right values of
        // that single sample.
        frame.F->nb_samples = 1;
        frame.F->sample_rate = 44100;
        ffapi::av_channel_layout_default(&frame.F->ch_layout, 2);
        ASSERT_EQ(ffapi::av_frame_get_buffer(frame.F, 0), 0);
        const bool planar = ffapi::av_sample_fmt_is_planar(c.Format);
        // A planar format puts channel AIndex in its own plane at offset 0, and a packed one puts
        // it at offset AIndex of plane 0; mapping to the packed format lets one switch serve both.
        auto set = [&](int AIndex, double AValue) {
            const int plane = planar ? AIndex : 0;
            const int at = planar ? 0 : AIndex;
            switch (ffapi::av_get_packed_sample_fmt(c.Format)) {
            case AV_SAMPLE_FMT_S16:
                Samples<int16_t>(frame.F, plane)[at] = static_cast<int16_t>(AValue);
                break;
            case AV_SAMPLE_FMT_S32:
                Samples<int32_t>(frame.F, plane)[at] = static_cast<int32_t>(AValue);
                break;
            case AV_SAMPLE_FMT_FLT:
                Samples<float>(frame.F, plane)[at] = static_cast<float>(AValue);
                break;
            case AV_SAMPLE_FMT_DBL:
                Samples<double>(frame.F, plane)[at] = AValue;
                break;
            // Only U8 reaches this branch among the listed cases.
            default:
                Samples<uint8_t>(frame.F, plane)[at] = static_cast<uint8_t>(AValue);
                break;
            }
        };
        auto get = [&](int AIndex) -> double {
            const int plane = planar ? AIndex : 0;
            const int at = planar ? 0 : AIndex;
            switch (ffapi::av_get_packed_sample_fmt(c.Format)) {
            case AV_SAMPLE_FMT_S16:
                return Samples<int16_t>(frame.F, plane)[at];
            case AV_SAMPLE_FMT_S32:
                return Samples<int32_t>(frame.F, plane)[at];
            case AV_SAMPLE_FMT_FLT:
                return Samples<float>(frame.F, plane)[at];
            case AV_SAMPLE_FMT_DBL:
                return Samples<double>(frame.F, plane)[at];
            default:
                return Samples<uint8_t>(frame.F, plane)[at];
            }
        };
        set(0, c.In[0]);
        set(1, c.In[1]);
        // Scales the frame in place; get then reads back the same buffers.
        ffmpeg.ScaleVolume(frame.F);
        EXPECT_NEAR(get(0), c.Out[0], 1e-6);
        EXPECT_NEAR(get(1), c.Out[1], 1e-6);
    }
}

// Packets sit at 1000 and 1040 in a 1/1000 time base, and pts is expected in microseconds: 1040
// becomes 1040000. next_pts equals pts because no duration can be derived.
TEST(UndecodedStream, WithoutRateTheClockStandsStill)
{
    // A copied stream whose packets carry no duration, and whose rate or
    // frame rate is not known: its time follows the packets' own.
    struct TCase {
        AVMediaType Type;
        int SampleRate;
        AVRational FrameRate;
    };
    // No case gives a usable rate: audio has sample rate 0, and video has either a zero
    // denominator ({25, 0}) or a zero numerator ({0, 1}). The frame_size of 1152 counts for
    // nothing without a sample rate.
    const TCase cases[] = {
        {AVMEDIA_TYPE_AUDIO, 0, {0, 0}},
        {AVMEDIA_TYPE_VIDEO, 0, {25, 0}},
        {AVMEDIA_TYPE_VIDEO, 0, {0, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TDecodeTranscoder ffmpeg;
        AVFormatContext* ctx = ffapi::avformat_alloc_context();
        AVStream* st = ffapi::avformat_new_stream(ctx, nullptr);
        st->time_base = {1, 1000};
        st->codecpar->codec_type = c.Type;
        st->avg_frame_rate = c.FrameRate;
        st->r_frame_rate = c.FrameRate;
        AVCodecContext* dec = ffapi::avcodec_alloc_context3(nullptr);
        dec->codec_type = c.Type;
        dec->sample_rate = c.SampleRate;
        dec->frame_size = 1152;
        dec->framerate = c.FrameRate;

        TTranscodeTables tables;
        TAVInputStream ist;
        ist.st = st;
        ist.dec = dec;
        // Marked as not discarded, so OutputPacket handles its packets.
        ist.discard = false;
        AVPacket* pkt = ffapi::av_packet_alloc();
        for (int64_t dts : {1000, 1040}) {
            pkt->dts = pkt->pts = dts;
            // Zero means each packet was accepted.
            EXPECT_EQ(ffmpeg.OutputPacket(tables, ist, 0, pkt), 0);
            EXPECT_EQ(ist.pts, dts * 1000);
            EXPECT_EQ(ist.next_pts, dts * 1000);
        }
        ffapi::av_packet_free(&pkt);
        ffapi::avcodec_free_context(&dec);
        ffapi::avformat_free_context(ctx);
    }
}

}  // namespace
