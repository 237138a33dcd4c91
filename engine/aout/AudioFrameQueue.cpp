/*
 * Carries one audio output's samples from its decoder to its encoder. Open fixes the output shape
 * and builds the converter, the FIFO and one reusable frame. Write, WriteSilence and Drain send
 * samples through the converter, or straight in when the shapes match, into the FIFO, and
 * EmitWholeFrames cuts frames of encoder size from it. ChangeInput flushes the old converter's
 * tail before MakeConverter builds one for the new shape, so the FIFO and FNextPts carry across.
 * FWork is a scratch buffer in output format, shared by conversion, silence and flushing.
 */
#include "engine/aout/AudioFrameQueue.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "engine/common/ErrorCodes.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

// ALayout as the resampler can work with it: a layout of unknown channel
// order becomes the default order for its channel count.
void CopyUsableLayout(AVChannelLayout& ATarget, const AVChannelLayout* ALayout, int AChannels)
{
    // Clearing first means the target keeps nothing of its previous layout, whichever branch fills
    // it.
    ffapi::av_channel_layout_uninit(&ATarget);
    // A usable layout has a known order and at least one channel. For example, a 6-channel layout
    // of unspecified order becomes the default 6-channel order, and a null layout gets the default
    // for AChannels.
    if (ALayout && ALayout->order != AV_CHANNEL_ORDER_UNSPEC && ALayout->nb_channels > 0)
        ffapi::av_channel_layout_copy(&ATarget, ALayout);
    else
        ffapi::av_channel_layout_default(&ATarget, AChannels);
}

int ChannelsOf(const AVChannelLayout* ALayout)
{
    return ALayout ? ALayout->nb_channels : 0;
}

// The most channels the resampler takes.
constexpr int MaxResampledChannels = 64;

}  // namespace

TAudioQueueSetup AudioQueueSetupOf(const AVCodecContext& ADecoder, const AVCodecContext& AEncoder,
                                   bool AResample)
{
    TAudioQueueSetup s;
    s.InFormat = ADecoder.sample_fmt;
    s.InRate = ADecoder.sample_rate;
    s.InLayout = &ADecoder.ch_layout;
    s.OutFormat = AEncoder.sample_fmt;
    s.OutRate = AEncoder.sample_rate;
    s.OutLayout = &AEncoder.ch_layout;
    s.FrameSize = AEncoder.frame_size;
    // With no codec attached, the encoder is taken not to accept a short last frame, so Drain pads
    // its last frame to full size.
    s.SmallLastFrame =
        AEncoder.codec && (AEncoder.codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    s.Resample = AResample;
    s.TimeBase = AEncoder.time_base;
    return s;
}

TAudioFrameQueue::~TAudioFrameQueue() = default;

void TAudioFrameQueue::Open(const TAudioQueueSetup& ASetup)
{
    FSwr.reset();
    FFifo.reset();
    FFrame.reset();
    // The work buffer's capacity counts samples of the old output format.
    FWorkCapacity = 0;
    FNextPts = 0;
    FStarted = false;
    FOutFormat = ASetup.OutFormat;
    FOutChannels = ChannelsOf(ASetup.OutLayout);
    FOutRate = ASetup.OutRate;
    CopyUsableLayout(FOutLayout.Layout, ASetup.OutLayout, FOutChannels);
    FFrameSize = ASetup.FrameSize;
    FSmallLastFrame = ASetup.SmallLastFrame;
    FResampleAlways = ASetup.Resample;
    // One tick per output sample. A non-positive rate falls back to 1 so the rational stays valid.
    FSampleTime = AVRational{1, ASetup.OutRate > 0 ? ASetup.OutRate : 1};
    // An unset or non-positive time base makes the stamps count samples, as TAudioQueueSetup's {0,
    // 0} asks.
    FTimeBase = ASetup.TimeBase.num > 0 && ASetup.TimeBase.den > 0 ? ASetup.TimeBase : FSampleTime;
    // This must come after the output fields are set, because MakeConverter compares against
    // FOutRate, FOutChannels and FOutFormat.
    MakeConverter(ASetup.InFormat, ASetup.InRate, ASetup.InLayout);

    FFifo.reset(ffapi::av_audio_fifo_alloc(FOutFormat, FOutChannels, 2 * PieceSize()));
    FFrame.reset(ffapi::av_frame_alloc());
    if (!FFifo || !FFrame)
        throw FFmpegException("Out of memory in do_audio_out", AVERROR(ENOMEM));
    FFrame->format = FOutFormat;
    // nb_samples set before av_frame_get_buffer sizes the buffer to one piece, the most EmitFrame
    // ever fills.
    FFrame->nb_samples = PieceSize();
    FFrame->sample_rate = ASetup.OutRate;
    ffapi::av_channel_layout_copy(&FFrame->ch_layout, &FOutLayout.Layout);
    if (ffapi::av_frame_get_buffer(FFrame.get(), 0) < 0)
        throw FFmpegException("Out of memory in do_audio_out", AVERROR(ENOMEM));
}

void TAudioFrameQueue::MakeConverter(AVSampleFormat AFormat, int ARate,
                                     const AVChannelLayout* ALayout)
{
    FSwr.reset();
    FInFormat = AFormat;
    FInRate = ARate;
    FInChannels = ChannelsOf(ALayout);
    ffapi::av_channel_layout_uninit(&FInLayout.Layout);
    if (ALayout)
        ffapi::av_channel_layout_copy(&FInLayout.Layout, ALayout);
    const bool planar = ffapi::av_sample_fmt_is_planar(FInFormat);
    // Holds one pointer per input plane: one per channel for planar formats, else a single
    // interleaved plane. There is at least one even for zero channels, so Write can index it.
    FInPlanes.assign(static_cast<size_t>(std::max(planar ? FInChannels : 1, 1)), nullptr);
    // For example, 44100 Hz stereo into 48000 Hz stereo resamples, while 48000 Hz fltp into 48000
    // Hz s16 with equal channels only converts the format.
    FResampling = FResampleAlways || ARate != FOutRate || FInChannels != FOutChannels;
    // What a damaged stream's decoder may hand over: the resampler would take
    // some of it and fail on its samples.
    const bool knownFormat = FInFormat > AV_SAMPLE_FMT_NONE && FInFormat < AV_SAMPLE_FMT_NB;
    const bool knownRateAndLayout = ARate > 0 && FInChannels > 0 &&
                                    FInChannels <= MaxResampledChannels &&
                                    ffapi::av_channel_layout_check(ALayout);
    // When the rate and layout are valid, the message blames the sample format alone; otherwise it
    // blames the rates and channels.
    if (!knownFormat || !knownRateAndLayout)
        throw NotConverted(knownRateAndLayout);
    // With equal rate, channel count and format no converter is made, and Write copies samples
    // straight into the FIFO.
    if (!FResampling && FInFormat == FOutFormat)
        return;

    // Equal channel counts keep their order: only the samples convert.
    TAVChannelLayoutOwner in;
    CopyUsableLayout(in.Layout, FInChannels == FOutChannels ? &FOutLayout.Layout : ALayout,
                     FInChannels);
    SwrContext* swr = nullptr;
    bool ok = ffapi::swr_alloc_set_opts2(&swr, &FOutLayout.Layout, FOutFormat, FOutRate, &in.Layout,
                                         FInFormat, ARate, 0, nullptr) >= 0;
    // FSwr takes whatever was allocated before the result is checked, so a failed setup is still
    // freed.
    FSwr.reset(swr);
    if (ok) {
        ffapi::av_opt_set_int(swr, "filter_size", 16, 0);
        ffapi::av_opt_set_int(swr, "phase_shift", 10, 0);
        ffapi::av_opt_set_int(swr, "linear_interp", 0, 0);
        ffapi::av_opt_set_double(swr, "cutoff", 0.8, 0);
        // A down-mix keeps within full scale whatever the sample format:
        // by default the library scales its matrix so only for integer
        // formats, and float samples left louder clip in the encoder.
        ffapi::av_opt_set_double(swr, "rematrix_maxval", 1.0, 0);
        // Drift compensation needs the resampler from the first sample on.
        if (FResampleAlways)
            ffapi::av_opt_set_int(swr, "flags", SWR_FLAG_RESAMPLE, 0);
        ok = ffapi::swr_init(swr) >= 0;
    }
    if (ok)
        return;
    FSwr.reset();
    // Without resampling only the formats differed, so the failure is reported as a format
    // conversion.
    throw NotConverted(!FResampling);
}

FFmpegException TAudioFrameQueue::NotConverted(bool AFormatOnly) const
{
    if (!AFormatOnly)
        return FFmpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                      FInChannels, FInRate, FOutChannels, FOutRate),
                               AVERROR_SOUND_NOT_CONVERTED);
    const char* inName = ffapi::av_get_sample_fmt_name(FInFormat);
    const char* outName = ffapi::av_get_sample_fmt_name(FOutFormat);
    return FFmpegException(Format("Cannot convert %s sample format to %s sample format",
                                  inName ? inName : "none", outName ? outName : "none"),
                           AVERROR_SOUND_NOT_CONVERTED);
}

bool TAudioFrameQueue::TakesShapeOf(const AVFrame& AFrame) const
{
    // av_channel_layout_compare gives 0 only for equal layouts, so a reordered layout with the
    // same channel count still counts as a new shape.
    return AFrame.format == FInFormat && AFrame.sample_rate == FInRate &&
           ffapi::av_channel_layout_compare(&AFrame.ch_layout, &FInLayout.Layout) == 0;
}

void TAudioFrameQueue::ChangeInput(const AVFrame& AFrame, TAudioFrameSink& ASink)
{
    // The old converter's tail must reach the FIFO before the converter is replaced, or those
    // samples are lost.
    FlushConverter(ASink);
    MakeConverter(static_cast<AVSampleFormat>(AFrame.format), AFrame.sample_rate,
                  &AFrame.ch_layout);
}

int64_t TAudioFrameQueue::QueuedSamples() const
{
    return FFifo ? ffapi::av_audio_fifo_size(FFifo.get()) : 0;
}

void TAudioFrameQueue::EnsureWorkCapacity(int64_t ASamples)
{
    if (ASamples <= FWorkCapacity)
        return;
    const int bytesPerSample = ffapi::av_get_bytes_per_sample(FOutFormat);
    const bool planar = ffapi::av_sample_fmt_is_planar(FOutFormat);
    const int planes = planar ? FOutChannels : 1;
    // Room for twice the samples asked for, so that blocks of similar size
    // never grow it again.
    const int64_t samples = ASamples * 2;
    // Bytes in one plane; interleaved output puts all channels in one plane. For 1024 samples
    // asked of interleaved s16 stereo: 2048 × 2 × 2 = 8192 bytes in one plane. For fltp stereo:
    // 2048 × 4 = 8192 bytes in each of two planes.
    const int64_t planeBytes = samples * bytesPerSample * (planar ? 1 : FOutChannels);
    // FWorkCapacity is passed to swr_convert as an int, so a total above INT_MAX is refused before
    // allocating.
    if (planeBytes * planes > INT_MAX)
        throw FFmpegException("Buffer sizes too large in do_audio_out");
    try {
        FWork.resize(static_cast<size_t>(planeBytes * planes));
    } catch (const std::bad_alloc&) {
        throw FFmpegException("Out of memory in do_audio_out", AVERROR(ENOMEM));
    }
    FWorkPlanes.resize(static_cast<size_t>(planes));
    for (int p = 0; p < planes; ++p)
        FWorkPlanes[p] = FWork.data() + p * planeBytes;
    FWorkCapacity = samples;
}

void TAudioFrameQueue::PushToFifo(uint8_t* const* AData, int ASamples)
{
    if (ASamples <= 0)
        return;
    // av_audio_fifo_write copies the samples and grows the FIFO; a short count means it could not
    // grow.
    if (ffapi::av_audio_fifo_write(FFifo.get(),
                                   reinterpret_cast<void**>(const_cast<uint8_t**>(AData)),
                                   ASamples) < ASamples)
        throw FFmpegException("av_fifo_realloc2() failed", AVERROR(ENOMEM));
}

int TAudioFrameQueue::InputPieceSamples() const
{
    if (FInRate <= 0 || FOutRate <= 0)
        return INT_MAX;
    // Output samples are scaled back to input samples. 8000 Hz in and 48000 Hz out give 65536 ×
    // 8000 / 48000 = 10922 input samples per piece. 1 Hz in gives 0, which is clamped to 1.
    return static_cast<int>(std::clamp<int64_t>(MaxPieceSamples * FInRate / FOutRate, 1, INT_MAX));
}

bool TAudioFrameQueue::Write(const uint8_t* const* AData, int ASamples, int ASkip,
                             TAudioFrameSink& ASink)
{
    // For example, 1024 samples with ASkip 100 leave 924. A skip that covers the whole block does
    // nothing and still reports success.
    const int samples = ASamples - ASkip;
    if (samples <= 0)
        return true;
    // This is set only when samples actually go in, so a block dropped whole leaves the queue
    // unstarted.
    FStarted = true;
    // The block less its front, plane by plane.
    const int bytesPerSample = ffapi::av_get_bytes_per_sample(FInFormat);
    const bool planar = ffapi::av_sample_fmt_is_planar(FInFormat);
    const int planes = static_cast<int>(FInPlanes.size());
    // Bytes to step per sample within a plane: one sample for planar formats, one per channel for
    // interleaved ones. ASkip 10 on interleaved s16 stereo moves each pointer 40 bytes.
    const int64_t sampleBytes = static_cast<int64_t>(bytesPerSample) * (planar ? 1 : FInChannels);
    uint8_t** inPlanes = FInPlanes.data();
    for (int p = 0; p < planes; ++p)
        inPlanes[p] = const_cast<uint8_t*>(AData[p]) + ASkip * sampleBytes;

    if (!FSwr) {
        PushToFifo(inPlanes, samples);
        EmitWholeFrames(ASink);
        return true;
    }
    const int piece = InputPieceSamples();
    for (int done = 0; done < samples;) {
        const int n = std::min(piece, samples - done);
        // This is an upper bound on the output for n more input samples, including what the
        // resampler still holds; the work buffer is grown to fit it.
        const int room = ffapi::swr_get_out_samples(FSwr.get(), n);
        if (room < 0)
            return false;
        EnsureWorkCapacity(room);
        // got may be less than room; the rest stays in the resampler for later calls or for
        // FlushConverter.
        const int got =
            ffapi::swr_convert(FSwr.get(), FWorkPlanes.data(), static_cast<int>(FWorkCapacity),
                               const_cast<const uint8_t**>(inPlanes), n);
        if (got < 0)
            return false;
        PushToFifo(FWorkPlanes.data(), got);
        EmitWholeFrames(ASink);
        done += n;
        // A stopped sink ends the block between pieces, and the remaining input is dropped.
        if (done < samples && ASink.Stopped())
            break;
        for (int p = 0; p < planes; ++p)
            inPlanes[p] += n * sampleBytes;
    }
    return true;
}

void TAudioFrameQueue::WriteSilence(int64_t ASamples, TAudioFrameSink& ASink)
{
    if (ASamples <= 0)
        return;
    FStarted = true;
    const int piece = PieceSize();
    EnsureWorkCapacity(piece);
    // Silence is written into the work buffer once, and every piece pushes those same samples,
    // since the FIFO copies them.
    ffapi::av_samples_set_silence(FWorkPlanes.data(), 0, piece, FOutChannels, FOutFormat);
    while (ASamples > 0 && !ASink.Stopped()) {
        const int n = static_cast<int>(std::min<int64_t>(ASamples, piece));
        PushToFifo(FWorkPlanes.data(), n);
        ASamples -= n;
        EmitWholeFrames(ASink);
    }
}

void TAudioFrameQueue::FlushConverter(TAudioFrameSink& ASink)
{
    if (!FSwr)
        return;
    // The resampler's tail: what its filter still holds, seconds of output
    // from a low rate; in pieces, and none once the sink stops.
    EnsureWorkCapacity(PieceSize());
    while (!ASink.Stopped()) {
        // With no input, swr_convert returns what its filter still buffers; 0 or an error ends the
        // loop.
        const int got = ffapi::swr_convert(FSwr.get(), FWorkPlanes.data(), PieceSize(), nullptr, 0);
        if (got <= 0)
            break;
        PushToFifo(FWorkPlanes.data(), got);
        EmitWholeFrames(ASink);
    }
}

void TAudioFrameQueue::Drain(TAudioFrameSink& ASink)
{
    if (!FFifo)
        return;
    FlushConverter(ASink);
    EmitWholeFrames(ASink);
    // After EmitWholeFrames, fewer than one frame is left when the frame size is fixed, and
    // nothing is left when any size is taken.
    const int rest = static_cast<int>(QueuedSamples());
    // For example, with a frame size of 1024 and 300 samples left, the 300 are padded with 724 of
    // silence. An encoder that takes a small last frame gets a 300-sample frame instead.
    if (rest > 0)
        EmitFrame(rest, FFrameSize > 1 && !FSmallLastFrame ? FFrameSize : rest, ASink);
}

int TAudioFrameQueue::Compensate(int ADelta, int ADistance)
{
    // Only a converter that resamples can stretch; a format-only converter, or none at all,
    // cannot.
    if (!FSwr || !FResampling)
        throw EAssertionFailed("Assertion failure");
    return ffapi::swr_set_compensation(FSwr.get(), ADelta, ADistance);
}

void TAudioFrameQueue::EmitWholeFrames(TAudioFrameSink& ASink)
{
    // With a fixed frame size only whole frames leave, and the remainder waits in the FIFO.
    if (FFrameSize > 1) {
        while (QueuedSamples() >= FFrameSize)
            EmitFrame(FFrameSize, FFrameSize, ASink);
        return;
    }
    // Any frame size: everything at once, in pieces of a bounded size.
    while (const int64_t queued = QueuedSamples()) {
        const int n = static_cast<int>(std::min<int64_t>(queued, AnySizePiece));
        EmitFrame(n, n, ASink);
    }
}

void TAudioFrameQueue::EmitFrame(int ASamples, int AFrameSamples, TAudioFrameSink& ASink)
{
    AVFrame* frame = FFrame.get();
    // The encoder may still hold the last frame's buffer: then take a new one.
    frame->nb_samples = PieceSize();
    if (ffapi::av_frame_make_writable(frame) < 0)
        throw FFmpegException("Out of memory in do_audio_out", AVERROR(ENOMEM));
    const int read = ffapi::av_audio_fifo_read(
        FFifo.get(), reinterpret_cast<void**>(frame->extended_data), ASamples);
    if (read < 0)
        throw FFmpegException("Out of memory in do_audio_out", AVERROR(ENOMEM));
    // Only Drain's padded last frame asks for more samples than it reads.
    if (AFrameSamples > read)
        ffapi::av_samples_set_silence(frame->extended_data, read, AFrameSamples - read,
                                      FOutChannels, FOutFormat);
    frame->nb_samples = AFrameSamples;
    // For example, 48000 Hz output into a 1/1000 time base: FNextPts 1024 is stamped 21 (1024 / 48
    // = 21.33, rounded).
    frame->pts = ffapi::av_rescale_q(FNextPts, FSampleTime, FTimeBase);
    // Padding counts too, so later stamps follow the samples actually sent.
    FNextPts += AFrameSamples;
    ASink.TakeFrame(*frame);
}
