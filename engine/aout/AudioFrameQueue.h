#pragma once
// The samples of one audio output on their way to its encoder: converted
// (rate, channels, sample format) by a resampler made for the shape of the
// samples that come, and made anew when a decoder hands over samples of
// another shape (joined files, a chained Ogg, a TV recording that switches
// between 5.1 and stereo); collected in a FIFO and handed out as whole
// encoder frames stamped from a running sample counter, so that their time
// stamps never go back.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "platform/Exceptions.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

struct AVCodecContext;

// Where the queue delivers its frames. The frame belongs to the queue and is
// valid for the call only; the encoder may take a reference to it.
class TAudioFrameSink {
public:
    virtual void TakeFrame(AVFrame& AFrame) = 0;
    // True once the sink takes no more (its job is being stopped): a long
    // block or stretch of silence ends at its next piece, the rest dropped.
    virtual bool Stopped() const { return false; }

protected:
    ~TAudioFrameSink() = default;
};

struct TAudioQueueSetup {
    AVSampleFormat InFormat = AV_SAMPLE_FMT_NONE;
    int InRate = 0;
    const AVChannelLayout* InLayout = nullptr;
    AVSampleFormat OutFormat = AV_SAMPLE_FMT_NONE;
    int OutRate = 0;
    const AVChannelLayout* OutLayout = nullptr;
    int FrameSize = 0;            // samples per encoder frame; 1 or less: any size
    bool SmallLastFrame = false;  // the encoder takes a short last frame
    bool Resample = false;        // resample even at equal rates (drift compensation)
    // The encoder's time base, which the frames' time stamps are given in;
    // {0, 0} means one tick per sample.
    AVRational TimeBase{0, 0};
};

// The setup between a decoder and an encoder (opened, so that its frame size
// is known).
TAudioQueueSetup AudioQueueSetupOf(const AVCodecContext& ADecoder, const AVCodecContext& AEncoder,
                                   bool AResample);

class TAudioFrameQueue {
public:
    TAudioFrameQueue() = default;
    TAudioFrameQueue(const TAudioFrameQueue&) = delete;
    TAudioFrameQueue& operator=(const TAudioFrameQueue&) = delete;
    ~TAudioFrameQueue();

    // Makes the resampler when rates or channel counts differ or resampling
    // is asked for, a sample format converter when only the formats differ,
    // and the FIFO. Raises FFmpegException with the converter's message and
    // AVERROR_SOUND_NOT_CONVERTED.
    void Open(const TAudioQueueSetup& ASetup);
    // Whether AFrame's samples have the format, rate and channel layout the
    // queue takes now: a comparison, nothing is made.
    bool TakesShapeOf(const AVFrame& AFrame) const;
    // Samples of AFrame's shape from now on: what the resampler still holds
    // of the samples before goes on first (whole frames to ASink), then the
    // converter is made for the new shape as Open makes it (and raises as
    // Open); the FIFO and the time stamps go on.
    void ChangeInput(const AVFrame& AFrame, TAudioFrameSink& ASink);
    bool IsOpen() const { return FFifo != nullptr; }
    bool Converting() const { return FSwr != nullptr; }
    bool Resampling() const { return FResampling; }

    // Converts ASamples input samples, less ASkip at their front, and hands
    // every whole frame to ASink. A block that resamples to more than
    // MaxPieceSamples goes in pieces, each handed on before the next. False
    // when the conversion failed (the block is then lost); FFmpegException
    // when the FIFO cannot grow.
    bool Write(const uint8_t* const* AData, int ASamples, int ASkip, TAudioFrameSink& ASink);
    // ASamples output samples of silence, written in pieces of at most one
    // frame, each followed by the frames it completed.
    void WriteSilence(int64_t ASamples, TAudioFrameSink& ASink);
    // The end: the resampler's tail and the samples left in the FIFO, as a
    // short last frame where the encoder takes one, else padded with silence.
    // Once the sink is stopped the tail is dropped.
    void Drain(TAudioFrameSink& ASink);
    // Stretches (ADelta > 0) or shrinks the next ADistance output samples.
    // Raises EAssertionFailed when the queue is not resampling.
    int Compensate(int ADelta, int ADistance);

    int64_t QueuedSamples() const;
    // Samples were written since the queue was opened.
    bool Started() const { return FStarted; }
    // The output samples handed out so far: the next frame's place.
    int64_t NextPts() const { return FNextPts; }
    // In join mode the next part of the output carries on from the last.
    void SetNextPts(int64_t APts) { FNextPts = APts; }
    int FrameSize() const { return FFrameSize; }

    // The most output samples one resampler call makes: a low input rate
    // (1 Hz) would make millions of one block.
    static constexpr int64_t MaxPieceSamples = 65536;

private:
    // Output samples of one piece when the encoder takes any frame size.
    static constexpr int AnySizePiece = 4096;
    // Input samples that resample to at most MaxPieceSamples (at least one).
    int InputPieceSamples() const;

    int PieceSize() const { return FFrameSize > 1 ? FFrameSize : AnySizePiece; }
    // The converter from samples of this shape to the output's, or none
    // where the shapes are equal.
    void MakeConverter(AVSampleFormat AFormat, int ARate, const AVChannelLayout* ALayout);
    // What the resampler holds, into the FIFO and on as whole frames.
    void FlushConverter(TAudioFrameSink& ASink);
    // The failure of a converter for the input's shape: of its sample format
    // alone, or of its rate and channels.
    FFmpegException NotConverted(bool AFormatOnly) const;
    void EnsureWorkCapacity(int64_t ASamples);
    void PushToFifo(uint8_t* const* AData, int ASamples);
    void EmitWholeFrames(TAudioFrameSink& ASink);
    // Reads ASamples from the FIFO into the frame, pads it with silence to
    // AFrameSamples and hands it over.
    void EmitFrame(int ASamples, int AFrameSamples, TAudioFrameSink& ASink);

    TSwrContextPtr FSwr;
    TAudioFifoPtr FFifo;
    TAVFramePtr FFrame;
    // Converted samples before they enter the FIFO; only grows.
    std::vector<uint8_t> FWork;
    std::vector<uint8_t*> FWorkPlanes;
    int64_t FWorkCapacity = 0;
    // A block's input planes less its front, one per plane of the input's
    // shape.
    std::vector<uint8_t*> FInPlanes;

    // The shape of the input's samples, as its decoder labels them.
    TAVChannelLayoutOwner FInLayout;
    // The output's layout, in the order the resampler writes it.
    TAVChannelLayoutOwner FOutLayout;

    AVSampleFormat FInFormat = AV_SAMPLE_FMT_NONE;
    AVSampleFormat FOutFormat = AV_SAMPLE_FMT_NONE;
    int FInChannels = 0;
    int FOutChannels = 0;
    int FInRate = 0;
    int FOutRate = 0;
    int FFrameSize = 0;
    bool FSmallLastFrame = false;
    bool FResampleAlways = false;  // drift compensation: the resampler from the first sample on
    bool FResampling = false;
    AVRational FSampleTime{1, 1};  // one output sample
    AVRational FTimeBase{1, 1};    // of the frames' time stamps
    int64_t FNextPts = 0;
    bool FStarted = false;
};
