/*
 * A reference converter built directly on libavformat, libavcodec and libswresample.
 * ReferenceJob's constructor opens the input and takes the best video and audio streams. For each
 * stream it builds a decoder and an encoder, then writes the output header. Run reads packets and
 * decodes them. Video frames go to their encoder with rescaled timestamps; audio goes through an
 * optional resampler into a sample queue that is cut into encoder-sized frames. Decoders,
 * resampler, queue and encoders are drained before the trailer. ConvertWithReference runs one job
 * per file on AThreads workers that take file indices from a counter under a mutex.
 */
#include "bench/convert/ReferenceConverter.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/transcoder/CodecThreads.h"
#include "tests/fixtures/MediaOwners.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

using namespace fixtures;

namespace {

// One decoded input stream feeding one encoder and one output stream.
struct Lane {
    // Stays negative when the input has no such stream, so no packet matches it and the lane is
    // never opened.
    int inputIndex = -1;
    AVStream* in = nullptr;
    AVStream* out = nullptr;
    CodecContextPtr dec;
    CodecContextPtr enc;
};

// Setting pkt_timebase lets decoded frames carry timestamps in the stream's own time base.
CodecContextPtr OpenDecoder(AVStream* AStream, int AThreads)
{
    const AVCodec* codec = NotNull(avcodec_find_decoder(AStream->codecpar->codec_id), "decoder");
    CodecContextPtr dec(NotNull(avcodec_alloc_context3(codec), "decoder context"));
    Check(avcodec_parameters_to_context(dec.get(), AStream->codecpar), "decoder parameters");
    dec->pkt_timebase = AStream->time_base;
    // No count asked for (a new context holds the library's 1): the share.
    dec->thread_count = 0;
    SetCodecThreads(*dec, codec, false, AThreads);
    Check(avcodec_open2(dec.get(), codec, nullptr), "open decoder");
    return dec;
}

class ReferenceJob {
public:
    ReferenceJob(const std::string& AInput, const std::string& AOutput, const TBenchTarget& ATarget,
                 int AThreads);
    void Run();

private:
    void OpenVideo(const TBenchTarget& ATarget);
    void OpenAudio(const TBenchTarget& ATarget);
    void AddOutputStream(Lane& ALane);
    void Decode(Lane& ALane, const AVPacket* APacket);
    void EncodeVideo(AVFrame* AFrame);
    void QueueAudio(AVFrame* AFrame);
    AVFrame* Resample(AVFrame* AFrame);
    void Enqueue(const AVFrame* ASamples);
    void EncodeAudio(bool AFlush);
    void Encode(Lane& ALane, AVFrame* AFrame);

    InputPtr in_;
    OutputPtr out_;
    Lane video_, audio_;
    ResamplerPtr resampler_;
    FifoPtr fifo_;
    // Frames and packets are allocated once per job and reused; each user unrefs them after use.
    FramePtr decoded_{NotNull(av_frame_alloc(), "frame")};
    FramePtr converted_{NotNull(av_frame_alloc(), "frame")};
    FramePtr chunk_{NotNull(av_frame_alloc(), "frame")};
    PacketPtr packet_{NotNull(av_packet_alloc(), "packet")};
    PacketPtr encoded_{NotNull(av_packet_alloc(), "packet")};
    // Audio pts counted in samples, since the encoder's time base is one sample: after three
    // 1024-sample chunks it is 3072.
    int64_t nextSample_ = 0;
    int threads_ = 1;  // each codec's, as the component's rule gives them
};

ReferenceJob::ReferenceJob(const std::string& AInput, const std::string& AOutput,
                           const TBenchTarget& ATarget, int AThreads)
    : threads_(AThreads)
{
    AVFormatContext* raw = nullptr;
    Check(avformat_open_input(&raw, AInput.c_str(), nullptr, nullptr), "open " + AInput);
    in_.reset(raw);
    Check(avformat_find_stream_info(in_.get(), nullptr), "stream info of " + AInput);
    // Cleared so that avformat_alloc_output_context2 gets a null pointer to fill; the format is
    // guessed from AOutput's extension.
    raw = nullptr;
    Check(avformat_alloc_output_context2(&raw, nullptr, nullptr, AOutput.c_str()),
          "format of " + AOutput);
    out_.reset(raw);
    video_.inputIndex = av_find_best_stream(in_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audio_.inputIndex = av_find_best_stream(in_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video_.inputIndex >= 0)
        OpenVideo(ATarget);
    if (audio_.inputIndex >= 0)
        OpenAudio(ATarget);
    // Both output streams must exist before the header is written, so the lanes are opened first.
    Check(avio_open(&out_->pb, AOutput.c_str(), AVIO_FLAG_WRITE), "open " + AOutput);
    Check(avformat_write_header(out_.get(), nullptr), "header of " + AOutput);
}

void ReferenceJob::AddOutputStream(Lane& ALane)
{
    // Set before avcodec_open2 so the encoder puts its extradata in the context, where the stream
    // parameters pick it up.
    if (out_->oformat->flags & AVFMT_GLOBALHEADER)
        ALane.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ALane.enc->thread_count = 0;
    SetCodecThreads(*ALane.enc, ALane.enc->codec, true, threads_);
    Check(avcodec_open2(ALane.enc.get(), ALane.enc->codec, nullptr),
          std::string("open ") + ALane.enc->codec->name);
    ALane.out = NotNull(avformat_new_stream(out_.get(), nullptr), "stream");
    // Copied after opening, once extradata and frame size are known.
    Check(avcodec_parameters_from_context(ALane.out->codecpar, ALane.enc.get()),
          "stream parameters");
    // Only a hint: the muxer may change it in avformat_write_header, which is why Encode rescales
    // every packet.
    ALane.out->time_base = ALane.enc->time_base;
}

void ReferenceJob::OpenVideo(const TBenchTarget& ATarget)
{
    video_.in = in_->streams[video_.inputIndex];
    video_.dec = OpenDecoder(video_.in, threads_);
    const AVCodec* codec =
        NotNull(avcodec_find_encoder_by_name(ATarget.VideoCodec), ATarget.VideoCodec);
    video_.enc.reset(NotNull(avcodec_alloc_context3(codec), "encoder context"));
    AVCodecContext* enc = video_.enc.get();
    const AVRational rate{BenchFrameRate, 1};
    enc->width = video_.dec->width;
    enc->height = video_.dec->height;
    // Same size and pixel format as the decoder gives, so frames go to the encoder without
    // scaling; avcodec_open2 fails through Check if the encoder refuses that format.
    enc->pix_fmt = video_.dec->pix_fmt;
    enc->sample_aspect_ratio = video_.dec->sample_aspect_ratio;
    enc->time_base = av_inv_q(rate);
    enc->framerate = rate;
    enc->bit_rate = ATarget.VideoBitrate;
    AddOutputStream(video_);
}

void ReferenceJob::OpenAudio(const TBenchTarget& ATarget)
{
    audio_.in = in_->streams[audio_.inputIndex];
    audio_.dec = OpenDecoder(audio_.in, threads_);
    const AVCodec* codec =
        NotNull(avcodec_find_encoder_by_name(ATarget.AudioCodec), ATarget.AudioCodec);
    audio_.enc.reset(NotNull(avcodec_alloc_context3(codec), "encoder context"));
    AVCodecContext* enc = audio_.enc.get();
    // The decoder's sample format when the encoder takes it, else its first.
    enc->sample_fmt = codec->sample_fmts[0];
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == audio_.dec->sample_fmt)
            enc->sample_fmt = *f;
    // Rate and layout are fixed whatever the input has, so any input that differs needs the
    // resampler.
    enc->sample_rate = BenchSampleRate;
    av_channel_layout_default(&enc->ch_layout, BenchChannels);
    enc->time_base = {1, BenchSampleRate};
    enc->bit_rate = ATarget.AudioBitrate;
    AddOutputStream(audio_);

    AVCodecContext* dec = audio_.dec.get();
    // Without a difference no resampler is made and decoded frames go straight into the sample
    // queue.
    if (dec->sample_fmt != enc->sample_fmt || dec->sample_rate != enc->sample_rate ||
        av_channel_layout_compare(&dec->ch_layout, &enc->ch_layout) != 0) {
        SwrContext* swr = nullptr;
        Check(swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, enc->sample_rate,
                                  &dec->ch_layout, dec->sample_fmt, dec->sample_rate, 0, nullptr),
              "resampler");
        resampler_.reset(swr);
        Check(swr_init(swr), "resampler");
    }
    // 4096 samples is only the starting size; av_audio_fifo_write grows the queue as needed.
    fifo_.reset(NotNull(av_audio_fifo_alloc(enc->sample_fmt, BenchChannels, 4096), "sample queue"));
    chunk_->format = enc->sample_fmt;
    chunk_->sample_rate = enc->sample_rate;
    // An encoder that takes any frame size reports 0; chunks of 1024 samples are used then.
    chunk_->nb_samples = enc->frame_size > 0 ? enc->frame_size : 1024;
    Check(av_channel_layout_copy(&chunk_->ch_layout, &enc->ch_layout), "channel layout");
    // Allocated once; before each refill it is made writable again.
    Check(av_frame_get_buffer(chunk_.get(), 0), "sample buffer");
}

void ReferenceJob::Encode(Lane& ALane, AVFrame* AFrame)
{
    Check(avcodec_send_frame(ALane.enc.get(), AFrame), "encode");
    for (;;) {
        const int err = avcodec_receive_packet(ALane.enc.get(), encoded_.get());
        // EAGAIN means the encoder needs more input; EOF comes only after a null frame has flushed
        // it.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return;
        Check(err, "encode");
        // Converts from encoder to stream time base, e.g. pts 3 in 1/25 becomes 1536 in 1/12800.
        av_packet_rescale_ts(encoded_.get(), ALane.enc->time_base, ALane.out->time_base);
        encoded_->stream_index = ALane.out->index;
        // The muxer takes the packet's reference and leaves encoded_ blank for the next receive.
        Check(av_interleaved_write_frame(out_.get(), encoded_.get()), "write");
    }
}

void ReferenceJob::EncodeVideo(AVFrame* AFrame)
{
    if (AFrame) {
        // best_effort_timestamp is used, rescaled into frame counts: pts 36000 at 1/90000 is 0.4
        // s, which is 10 with a 1/25 base.
        AFrame->pts = av_rescale_q(AFrame->best_effort_timestamp, video_.in->time_base,
                                   video_.enc->time_base);
        // Clears the decoder's picture type, so the encoder picks frame types itself instead of
        // following the input's.
        AFrame->pict_type = AV_PICTURE_TYPE_NONE;
    }
    Encode(video_, AFrame);
}

// Converts to the encoder's samples; a null frame takes the delayed rest.
AVFrame* ReferenceJob::Resample(AVFrame* AFrame)
{
    // Drops the last output's buffers; swr_convert_frame then allocates fresh ones for the
    // converted samples.
    av_frame_unref(converted_.get());
    converted_->format = audio_.enc->sample_fmt;
    converted_->sample_rate = audio_.enc->sample_rate;
    Check(av_channel_layout_copy(&converted_->ch_layout, &audio_.enc->ch_layout), "channel layout");
    // With a null input it returns the samples still held inside the resampler, possibly none.
    Check(swr_convert_frame(resampler_.get(), converted_.get(), AFrame), "resample");
    return converted_.get();
}

void ReferenceJob::Enqueue(const AVFrame* ASamples)
{
    // Empty frames, as the resampler may return, are skipped.
    if (ASamples->nb_samples > 0)
        Check(av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(ASamples->extended_data),
                                  ASamples->nb_samples),
              "sample queue");
}

void ReferenceJob::QueueAudio(AVFrame* AFrame)
{
    Enqueue(resampler_ ? Resample(AFrame) : AFrame);
    EncodeAudio(false);
}

// Sends whole encoder frames from the queue; at the end also the rest.
void ReferenceJob::EncodeAudio(bool AFlush)
{
    // chunk_->nb_samples holds the encoder's frame size from OpenAudio, restored after every read.
    const int frameSize = chunk_->nb_samples;
    // Takes whole frames while they last, and on flush also the short rest: 2500 queued with 1024
    // per frame gives 1024, 1024 and 452.
    while (av_audio_fifo_size(fifo_.get()) >= frameSize ||
           (AFlush && av_audio_fifo_size(fifo_.get()) > 0)) {
        // The encoder may still hold the previous chunk's buffer; if so, a new one is made before
        // it is overwritten.
        Check(av_frame_make_writable(chunk_.get()), "sample buffer");
        const int count =
            av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(chunk_->data), frameSize);
        chunk_->nb_samples = count;
        // Input timestamps are ignored: audio runs gapless from zero.
        chunk_->pts = nextSample_;
        nextSample_ += count;
        Encode(audio_, chunk_.get());
        // Restored because the loop condition and the next read use it as the frame size.
        chunk_->nb_samples = frameSize;
    }
    if (AFlush)
        Encode(audio_, nullptr);
}

void ReferenceJob::Decode(Lane& ALane, const AVPacket* APacket)
{
    Check(avcodec_send_packet(ALane.dec.get(), APacket), "decode");
    for (;;) {
        const int err = avcodec_receive_frame(ALane.dec.get(), decoded_.get());
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return;
        Check(err, "decode");
        // The lane's address picks the path: the video lane goes to its encoder, any other lane to
        // the sample queue.
        if (&ALane == &video_)
            EncodeVideo(decoded_.get());
        else
            QueueAudio(decoded_.get());
        av_frame_unref(decoded_.get());
    }
}

void ReferenceJob::Run()
{
    // Packets of any other stream are dropped; every packet is unreffed.
    while (av_read_frame(in_.get(), packet_.get()) >= 0) {
        if (packet_->stream_index == video_.inputIndex)
            Decode(video_, packet_.get());
        else if (packet_->stream_index == audio_.inputIndex)
            Decode(audio_, packet_.get());
        av_packet_unref(packet_.get());
    }
    if (video_.dec) {
        // The decoder's delayed frames must reach the encoder before the encoder is flushed.
        Decode(video_, nullptr);
        EncodeVideo(nullptr);
    }
    if (audio_.dec) {
        Decode(audio_, nullptr);
        if (resampler_)
            Enqueue(Resample(nullptr));
        EncodeAudio(true);
    }
    // Written only after every encoder has been drained.
    Check(av_write_trailer(out_.get()), "trailer");
}

}  // namespace

void ReferenceConvert(const std::string& AInput, const std::string& AOutput,
                      const TBenchTarget& ATarget, int ACodecThreads)
{
    // The job is a temporary, destroyed at the end of the statement, so its contexts are released
    // even when Run throws.
    ReferenceJob(AInput, AOutput, ATarget, ACodecThreads).Run();
}

bool ConvertWithReference(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError)
{
    const int files = static_cast<int>(AInputs.size());
    size_t next = 0;
    int ended = 0;
    std::mutex lock;  // guards next, ended and AError
    // The file to convert next and its codecs' threads, by the component's
    // rule: the files converting from now on share the cores.
    const auto take = [&](size_t& AIndex, int& ACodecThreads) {
        std::lock_guard guard(lock);
        // Once past the end, each worker's last call still raises next; returning false ends that
        // worker.
        AIndex = next++;
        // The share uses min(AThreads, files - ended): with 10 files, 4 workers and 8 ended, it is
        // 2, so the last files count as fewer sharing the cores.
        ACodecThreads = TaskThreadShare(MachineCores(), std::min(AThreads, files - ended));
        return AIndex < AInputs.size();
    };
    std::vector<std::jthread> workers;
    for (int t = 0; t < AThreads; ++t)
        workers.emplace_back([&] {
            size_t i = 0;
            int threads = 1;
            while (take(i, threads)) {
                try {
                    ReferenceConvert(AInputs[i], AOutputs[i], ATarget, threads);
                } catch (const std::exception& e) {
                    std::lock_guard guard(lock);
                    if (AError.empty())
                        AError = e.what();
                }
                // Counted whether the file failed or not, so later shares still shrink.
                std::lock_guard guard(lock);
                ++ended;
            }
        });
    // Destroying each jthread joins it, so AError is read only after every worker has stopped.
    workers.clear();  // joins
    return AError.empty();
}
