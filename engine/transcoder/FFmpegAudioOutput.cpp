// Audio output: decoded audio is kept in step with its sync input's clock,
// goes through a resampler into the encoder's sample format, rate and
// channels (made anew where the decoded sound changes its shape), waits in a
// FIFO until a whole encoder frame is there, and is encoded and written frame
// by frame.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <utility>

#include "engine/aout/AudioSyncBlock.h"
#include "engine/common/StreamKinds.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"

namespace {

// Hands the queue's frames to the output stage until the job is stopped.
template <class TTake>
class TFrameSinkOf final : public TAudioFrameSink {
public:
    TFrameSinkOf(TTake ATake, const std::atomic<bool>& AStopped)
        : FTake(std::move(ATake)), FStopped(AStopped)
    {}
    void TakeFrame(AVFrame& AFrame) override { FTake(AFrame); }
    bool Stopped() const override { return FStopped; }

private:
    TTake FTake;
    const std::atomic<bool>& FStopped;
};

}  // namespace

void TCustomFFmpeg::EncodeAudioFrame(TAVOutputStream& AOst, AVFrame& AFrame)
{
    AOst.sync_opts += AFrame.nb_samples;
    ++AOst.frame_number;
    EncodeAndWrite(AOst, &AFrame);
}

void TCustomFFmpeg::do_audio_out(TAVOutputStream& AOst, TAVInputStream& AIst, AVFrame* AFrame)
{
    AVCodecContext* enc = AOst.enc->ctx.get();
    TFrameSinkOf sink([&](AVFrame& AOut) { EncodeAudioFrame(AOst, AOut); }, FBroken);
    if (!AOst.audio.IsOpen()) {
        TAudioQueueSetup setup;
        setup.InFormat = static_cast<AVSampleFormat>(AFrame->format);
        setup.InRate = AFrame->sample_rate;
        setup.InLayout = &AFrame->ch_layout;
        setup.OutFormat = enc->sample_fmt;
        setup.OutRate = enc->sample_rate;
        setup.OutLayout = &enc->ch_layout;
        setup.FrameSize = enc->frame_size;
        setup.SmallLastFrame = enc->codec->capabilities &
                               (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        setup.Resample = Faudio_sync_method > 1;
        setup.TimeBase = enc->time_base;
        AOst.audio.Open(setup);
    } else if (!AOst.audio.TakesShapeOf(*AFrame)) {
        AOst.audio.ChangeInput(*AFrame, sink);
    }

    TAudioSyncInput sync;
    sync.Method = Faudio_sync_method;
    sync.SyncSeconds = static_cast<double>(AOst.sync_ist->pts - Fstart_time) / 1000000.0;
    sync.OutRate = enc->sample_rate;
    sync.InRate = AFrame->sample_rate;
    sync.DriftThreshold = Faudio_drift_threshold;
    // Beside pictures (a cover too) a sound that starts later keeps its
    // place, also in the containers that time the sound by its samples from
    // the start (AVI, RealMedia); a joined block goes on from the one before.
    sync.FromOutputStart =
        !FJoinMode && !AOst.audio.Started() &&
        FirstStreamOf(*Foutput_files[AOst.file_index].Context, AVMEDIA_TYPE_VIDEO) >= 0;
    const TSyncedBlock block =
        WriteSyncedBlock(AOst.audio, sync, AFrame->extended_data, AFrame->nb_samples, sink,
                         AOst.sync_opts, AIst.is_start);
    if (Fverbose > 2) {
        const std::string message = AudioSyncMessage(block.Decision, enc->sample_rate);
        if (!message.empty())
            GetFFLogger().Log(this, llVerbose, message);
    }
    if (!block.Converted) {
        if (Fexit_on_error)
            throw FFmpegException("av_audio_convert() failed");
        GetFFLogger().Log(this, llError, "av_audio_convert() failed");
    }
}

void TCustomFFmpeg::FlushAudioFifo(TAVOutputStream& AOst)
{
    if (!AOst.audio.IsOpen() || AOst.enc->drained)
        return;
    TFrameSinkOf sink([&](AVFrame& AOut) { EncodeAudioFrame(AOst, AOut); }, FBroken);
    AOst.audio.Drain(sink);
}
