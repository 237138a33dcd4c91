// Decoding one packet of an input stream and offering the result to every
// output stream it feeds: encoded outputs get the decoded frames, copied
// outputs the packet itself. Without a packet the decoder is drained, and
// with it the encoders it feeds.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/common/DecodedSoundRate.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/vout/VideoOutputStage.h"
#include "platform/Format.h"

namespace {

// Microseconds one video frame of the stream lasts, 0 when unknown.
int64_t VideoFrameDuration(const AVStream* AStream, const AVCodecContext* ADecoder,
                           const AVFrame* AFrame)
{
    // A frame that carries its own length is timed by it, rescaled from the stream's time base to
    // microseconds: pkt_duration 1 in a 1/25 time base gives 40000.
    if (AFrame && AFrame->pkt_duration > 0)
        return ffapi::av_rescale_q(AFrame->pkt_duration, AStream->time_base, AV_TIME_BASE_Q);
    // Otherwise the first rate whose numerator and denominator are both positive is used: the
    // decoder's frame rate, then the stream's average rate, then its real base rate. One frame
    // lasts den/num seconds, so 30000/1001 gives av_rescale_q(1, 1001/30000, 1/1000000), which
    // rounds to 33367.
    for (const AVRational rate :
         {ADecoder->framerate, AStream->avg_frame_rate, AStream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return ffapi::av_rescale_q(1, AVRational{rate.den, rate.num}, AV_TIME_BASE_Q);
    // Reached only when the frame has no length and none of the three rates is usable.
    return 0;
}

// The volume is in 1/256 steps, so 256 leaves samples as they are. The product is formed in the
// wider TWide so it cannot overflow before the clamp, and +128 rounds to the nearest value before
// the shift. For example, int16 20000 at volume 512 gives (20000*512+128)>>8 = 40000, which clamps
// to 32767.
template <class TSample, class TWide>
void ScaleIntegers(uint8_t* AData, size_t ACount, int AVolume)
{
    auto* s = reinterpret_cast<TSample*>(AData);
    constexpr TWide lo = std::numeric_limits<TSample>::min();
    constexpr TWide hi = std::numeric_limits<TSample>::max();
    for (size_t i = 0; i < ACount; ++i)
        s[i] = static_cast<TSample>(std::clamp<TWide>((TWide(s[i]) * AVolume + 128) >> 8, lo, hi));
}

// Float samples are scaled by volume/256 and held to [-1, 1]. Volume 128 turns 0.8 into 0.4, while
// volume 512 turns 0.8 into 1.6, which is clamped to 1.
template <class TSample>
void ScaleFloats(uint8_t* AData, size_t ACount, int AVolume)
{
    auto* s = reinterpret_cast<TSample*>(AData);
    const TSample factor = static_cast<TSample>(AVolume) / 256;
    for (size_t i = 0; i < ACount; ++i)
        s[i] = std::clamp<TSample>(s[i] * factor, -1, 1);
}

// The hooks' copy of a picture as a frame with the decoded one's properties;
// whoever keeps it copies it.
AVFrame* HookedView(TAVInputStream& AIst, const AVFrame* ADecoded, const TAVPicture& APlanes)
{
    // One frame per input stream is reused for every hooked picture, so whatever it held for the
    // previous picture is released before the new properties are copied in.
    AVFrame* view = AIst.hooked.get();
    ffapi::av_frame_unref(view);
    ffapi::av_frame_copy_props(view, ADecoded);
    view->format = ADecoded->format;
    view->width = ADecoded->width;
    view->height = ADecoded->height;
    // The planes are set as plain pointers into the hooks' picture. No buffer reference is taken
    // for them, and data slots past the fourth stay as the unref left them.
    for (int i = 0; i < 4; ++i) {
        view->data[i] = APlanes.data[i];
        view->linesize[i] = APlanes.linesize[i];
    }
    return view;
}

}  // namespace

// The frame is made writable first, because scaling rewrites the samples in place. If that fails,
// the frame goes on unscaled.
void TCustomFFmpeg::ScaleVolume(AVFrame* AFrame) const
{
    if (ffapi::av_frame_make_writable(AFrame) < 0)
        return;
    const auto format = static_cast<AVSampleFormat>(AFrame->format);
    const bool planar = ffapi::av_sample_fmt_is_planar(format) != 0;
    const int channels = AFrame->ch_layout.nb_channels;
    // Planar audio has one plane per channel with nb_samples values each; packed audio has a
    // single plane with the channels interleaved. Stereo with 1024 samples is therefore 2 planes
    // of 1024 values when planar, or 1 plane of 2048 values when packed.
    const int planes = planar ? channels : 1;
    const size_t count =
        static_cast<size_t>(AFrame->nb_samples) * static_cast<size_t>(planar ? 1 : channels);
    for (int p = 0; p < planes; ++p) {
        uint8_t* data = AFrame->extended_data[p];
        // Planar formats map to their packed form here, so S16P and S16 share a case; only the
        // plane and count setup above differ between them.
        switch (ffapi::av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8: {
            for (size_t i = 0; i < count; ++i) {
                // Unsigned 8-bit samples are biased around 128. Each one is recentred, scaled,
                // rounded, clamped to the signed range and biased again. For example, 200 at
                // volume 512 gives (72*512+128)>>8 = 144, which clamps to 127 and is stored as
                // 255.
                const int v = ((data[i] - 128) * Faudio_volume + 128) >> 8;
                data[i] = static_cast<uint8_t>(std::clamp(v, -128, 127) + 128);
            }
            break;
        }
        case AV_SAMPLE_FMT_S16:
            ScaleIntegers<int16_t, int32_t>(data, count, Faudio_volume);
            break;
        case AV_SAMPLE_FMT_S32:
            ScaleIntegers<int32_t, int64_t>(data, count, Faudio_volume);
            break;
        case AV_SAMPLE_FMT_S64:
            break;  // no decoder gives these; wider than the product can hold
        case AV_SAMPLE_FMT_FLT:
            ScaleFloats<float>(data, count, Faudio_volume);
            break;
        case AV_SAMPLE_FMT_DBL:
            ScaleFloats<double>(data, count, Faudio_volume);
            break;
        // Any other sample format passes through unscaled.
        default:
            break;
        }
    }
}

// A null packet means draining. The result is 0 on success, or -1 for a media type other than
// audio, video or subtitle, or for a decoding error.
int TCustomFFmpeg::OutputPacket(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                                const AVPacket* APacket)
{
    // The time is taken before anything else, so the started test below already uses this packet's
    // dts.
    TakePacketTime(AIst, APacket);
    if (APacket)
        ++AIst.packets_read;
    // Before the start time, packets are still read and decoded so that the clocks and the decoder
    // move on, but nothing reaches the outputs. For example, with Fstart_time 5000000, a pts of
    // 4960000 is not started yet.
    const bool started = Fstart_time == 0 || AIst.pts >= Fstart_time;
    // A stream that is not decoded only feeds copies, and an empty call has nothing to pass on for
    // it.
    if (!AIst.decoding_needed) {
        if (APacket)
            PassUndecodedPacket(ATables, AIst, AIstIndex, *APacket, started);
        return 0;
    }
    const AVMediaType type = AIst.st->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_SUBTITLE)
        return -1;
    // Copied outputs of a decoded stream take the packet once, as it came.
    if (APacket && started)
        DispatchCopy(ATables, AIst, AIstIndex, *APacket);
    // Subtitles are decoded one packet at a time, and an empty call neither decodes nor drains
    // anything for them.
    if (type == AVMEDIA_TYPE_SUBTITLE)
        return APacket ? DecodeSubtitle(ATables, AIst, AIstIndex, *APacket, started) : 0;
    // Draining happens once. A later empty call neither offers the still again nor drains the
    // encoders a second time.
    if (!APacket && AIst.decoder_flushed)
        return 0;
    if (DecodeFrames(ATables, AIst, AIstIndex, APacket) < 0)
        return -1;
    // The still picture is offered before the encoders are drained, so its frames are encoded
    // before the encoders receive their end.
    if (!APacket) {
        AIst.decoder_flushed = true;
        // A still lasts to the end of its file's content.
        if (AIst.still)
            OfferStillPicture(ATables, AIst, AIstIndex);
        DrainEncoders(ATables, AIstIndex);
    }
    return 0;
}

// SetStartTimestamps leaves next_pts unset, so the first call seeds it from the starting pts. A
// packet with a dts then resets both clocks to that dts in microseconds, while a packet without
// one keeps the predicted next_pts.
void TCustomFFmpeg::TakePacketTime(TAVInputStream& AIst, const AVPacket* APacket)
{
    if (AIst.next_pts == AV_NOPTS_VALUE)
        AIst.next_pts = AIst.pts;
    if (APacket && APacket->dts != AV_NOPTS_VALUE)
        AIst.pts = AIst.next_pts =
            ffapi::av_rescale_q(APacket->dts, AIst.st->time_base, AV_TIME_BASE_Q);
}

// The prediction falls back from the packet's own duration to the audio frame size over the sample
// rate, and then to the video frame length. For example, 1152 samples at 44100 Hz give
// 1000000*1152/44100 = 26122 µs. A subtitle packet without a duration adds 0.
void TCustomFFmpeg::PassUndecodedPacket(TTranscodeTables& ATables, TAVInputStream& AIst,
                                        int AIstIndex, const AVPacket& APacket, bool AStarted)
{
    const AVMediaType type = AIst.st->codecpar->codec_type;
    const AVCodecContext* dec = AIst.dec;
    AIst.pts = AIst.next_pts;
    int64_t duration = 0;
    if (APacket.duration > 0)
        duration = ffapi::av_rescale_q(APacket.duration, AIst.st->time_base, AV_TIME_BASE_Q);
    else if (type == AVMEDIA_TYPE_AUDIO && dec->sample_rate > 0)
        duration = 1000000LL * dec->frame_size / dec->sample_rate;
    else if (type == AVMEDIA_TYPE_VIDEO)
        duration = VideoFrameDuration(AIst.st, dec, nullptr);
    AIst.next_pts += duration;
    // The count includes packets before the start time, which are counted but not copied.
    ++AIst.frames_out;
    if (AStarted)
        DispatchCopy(ATables, AIst, AIstIndex, APacket);
}

// A decoding error returns -1 before the clock moves. got is 0 when the packet produced no
// subtitle yet, which is not an error.
int TCustomFFmpeg::DecodeSubtitle(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                                  const AVPacket& APacket, bool AStarted)
{
    AVSubtitle sub{};
    int got = 0;
    if (ffapi::avcodec_decode_subtitle2(AIst.dec, &sub, &got, const_cast<AVPacket*>(&APacket)) < 0)
        return -1;
    AIst.pts = AIst.next_pts;
    if (!got)
        return 0;
    // The guard frees the subtitle on every way out once one was produced, including an exception
    // thrown from DoSubtitleOut.
    struct TSubtitleRelease {
        AVSubtitle& S;
        ~TSubtitleRelease() { ffapi::avsubtitle_free(&S); }
    } release{sub};
    // The packet's own pts, in the stream's time base, goes to each subtitle encoder, not the
    // stream's microsecond clock.
    if (AStarted)
        for (auto& ost : ATables.ost)
            if (ost->source_index == AIstIndex && ost->encoding_needed)
                DoSubtitleOut(*ost, AIst, sub, APacket.pts);
    return 0;
}

// The packet is sent once, then every frame the decoder has ready is taken out. EAGAIN and EOF
// from the send are not treated as errors. A null packet puts the decoder into draining, so the
// loop then empties it until EOF.
int TCustomFFmpeg::DecodeFrames(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                                const AVPacket* APacket)
{
    AVCodecContext* dec = AIst.dec;
    int ret = ffapi::avcodec_send_packet(dec, APacket);
    if (ret < 0 && ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) {
        AIst.decode_error = ret;
        return -1;
    }
    // The stream's one decoded frame is reused; unref after each output leaves it empty for the
    // next receive.
    AVFrame* frame = AIst.decoded.get();
    int frames = 0;
    while (true) {
        ret = ffapi::avcodec_receive_frame(dec, frame);
        // EAGAIN means the decoder wants more input and EOF means it is fully drained; both end
        // this call successfully.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return 0;
        if (ret < 0) {
            AIst.decode_error = ret;
            return -1;
        }
        ++AIst.frames_out;
        // The warning counts frames from one packet. At verbose 1 it is shown once per stream, and
        // above 1 every time. Draining never warns, since it often yields several frames at once.
        if (APacket && ++frames > 1 &&
            ((!AIst.showed_multi_packet_warning && Fverbose > 0) || Fverbose > 1)) {
            GetFFLogger().Log(
                this, llError,
                Format("Multiple frames in a packet from stream %d", APacket->stream_index));
            AIst.showed_multi_packet_warning = true;
        }
        OutputDecodedFrame(ATables, AIst, AIstIndex, *frame);
        ffapi::av_frame_unref(frame);
    }
}

void TCustomFFmpeg::OutputDecodedFrame(TTranscodeTables& ATables, TAVInputStream& AIst,
                                       int AIstIndex, AVFrame& AFrame)
{
    // The stream's pts moves to where the previous frame ended.
    AIst.pts = AIst.next_pts;
    if (AIst.st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        MendSampleRate(AFrame, *AIst.dec);
        // A stream that never said its rate does not move the clock.
        if (AFrame.sample_rate > 0)
            AIst.next_pts += 1000000LL * AFrame.nb_samples / AFrame.sample_rate;
        if (Faudio_volume != 256)
            ScaleVolume(&AFrame);
    } else {
        AIst.quality = static_cast<float>(AFrame.quality);
        // A picture is timed by its own stamp where it has one: frame lengths
        // added up run off where the container states them wrongly (a
        // millisecond each), and a decoder gives its last pictures at once.
        if (AFrame.best_effort_timestamp != AV_NOPTS_VALUE)
            AIst.pts = ffapi::av_rescale_q(AFrame.best_effort_timestamp, AIst.st->time_base,
                                           AV_TIME_BASE_Q);
        // The next picture is predicted one frame length on. That prediction is what a following
        // frame without a timestamp inherits.
        AIst.picture_length = VideoFrameDuration(AIst.st, AIst.dec, &AFrame);
        AIst.next_pts = AIst.pts + AIst.picture_length;
    }
    // Rate emulation paces decoding to the wall clock since the stream started. It sleeps only
    // when the frame is more than 1 ms ahead, so ahead = 2500 µs sleeps 2 ms.
    if (Frate_emu) {
        const int64_t ahead = AIst.pts - (ffapi::av_gettime() - AIst.start);
        if (ahead > 1000)
            std::this_thread::sleep_for(std::chrono::milliseconds(ahead / 1000));
    }
    // picture may become the upright copy or the hooked view. The decoded frame itself stays with
    // the stream and is unreferenced by DecodeFrames after this returns.
    AVFrame* picture = &AFrame;
    if (AIst.st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        // Upright before the hooks, the filters and the scaler see it.
        picture = UprightPicture(AIst, AFrame);
        TAVPicture planes = PictureOf(*picture);
        FPreProcess.PreProcessVideoFrame(planes, picture->format, picture->width, picture->height,
                                         AIst.pts);
        // The view is needed only when the hooks delivered planes in other memory. When they
        // worked in place, the picture goes on unchanged.
        if (planes.data[0] != picture->data[0])
            picture = HookedView(AIst, picture, planes);
        // The still keeps its last picture, so that OfferStillPicture can hand it on when the
        // stream is drained.
        if (AIst.still)
            HoldStillPicture(AIst, *picture);
    }
    // Frames before the start time are still turned and hooked, but they are not encoded.
    if (Fstart_time == 0 || AIst.pts >= Fstart_time)
        DispatchFrame(ATables, AIst, AIstIndex, picture);
}

// PictureTurn combines the frame's and the stream's turn. unused reports a turn that could not be
// applied, and that warning is logged once per stream.
AVFrame* TCustomFFmpeg::UprightPicture(TAVInputStream& AIst, AVFrame& AFrame)
{
    TDisplayTurn unused;
    const TPictureTurn turn = PictureTurn(&AFrame, AIst.turn, &unused);
    if (!unused.Usable && !AIst.showed_unused_turn) {
        GetFFLogger().Log(this, llWarning,
                          UnusedDisplayTurnText(unused, AIst.file_index, AIst.index));
        AIst.showed_unused_turn = true;
    }
    // With nothing to turn, the decoded frame itself is passed on.
    if (!turn.Any())
        return &AFrame;
    if (AVFrame* upright = AIst.upright.Turn(&AFrame, turn))
        return upright;
    // Out of memory: the picture goes on as it is, scaled like any new size.
    GetFFLogger().Log(this, llError, "Cannot turn the picture upright");
    return &AFrame;
}

// Every encoding output fed by this input gets the frame. Subtitles never arrive here, because
// OutputPacket hands them to DecodeSubtitle instead.
void TCustomFFmpeg::DispatchFrame(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                                  AVFrame* AFrame)
{
    for (auto& holder : ATables.ost) {
        TAVOutputStream& ost = *holder;
        if (ost.source_index != AIstIndex || !ost.encoding_needed)
            continue;
        if (!AIst.decoding_needed)
            throw EAssertionFailed("Assertion failure");
        switch (ost.rec->codec->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            do_audio_out(ost, AIst, AFrame);
            break;
        case AVMEDIA_TYPE_VIDEO: {
            // size receives the encoded size from DoVideoOut and is not used afterwards.
            int size = 0;
            DoVideoOut(ost, AIst, AFrame, size);
            break;
        }
        default:
            throw FFmpegException("invalid codec_type");
        }
    }
}

// Only outputs that copy from this input take the packet. An output that has copied nothing yet
// waits for a key frame unless Fcopy_initial_nonkeyframes is set.
void TCustomFFmpeg::DispatchCopy(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                                 const AVPacket& APacket)
{
    for (auto& holder : ATables.ost) {
        TAVOutputStream& ost = *holder;
        if (ost.source_index != AIstIndex || ost.encoding_needed)
            continue;
        // A copy starts at a key frame unless asked otherwise.
        if (ost.frame_number == 0 && !(APacket.flags & AV_PKT_FLAG_KEY) &&
            Fcopy_initial_nonkeyframes == 0)
            continue;
        const AVRational itb = AIst.st->time_base;
        const AVRational otb = ost.st->time_base;
        // The start time is subtracted so that copied timestamps begin near zero. For example, a 2
        // s start in a 1/90000 output time base removes 180000.
        const int64_t startOffset = ffapi::av_rescale_q(Fstart_time, AV_TIME_BASE_Q, otb);
        if (ost.st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            Faudio_size += APacket.size;
        else if (ost.st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            Fvideo_size += APacket.size;
            ++ost.sync_opts;
        }
        // The one copy packet in the tables is reused for every output. It takes a new reference
        // to the payload and its own stamps for each output stream.
        AVPacket* out = ATables.copy.get();
        if (ffapi::av_packet_ref(out, &APacket) < 0)
            throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
        out->stream_index = ost.index;
        out->pts = APacket.pts == AV_NOPTS_VALUE
                       ? AV_NOPTS_VALUE
                       : ffapi::av_rescale_q(APacket.pts, itb, otb) - startOffset;
        // A packet without a dts is stamped from the stream's microsecond clock instead.
        out->dts =
            (APacket.dts == AV_NOPTS_VALUE ? ffapi::av_rescale_q(AIst.pts, AV_TIME_BASE_Q, otb)
                                           : ffapi::av_rescale_q(APacket.dts, itb, otb)) -
            startOffset;
        out->duration = ffapi::av_rescale_q(APacket.duration, itb, otb);
        SetCopiedFrameInfo(ost.coded, (APacket.flags & AV_PKT_FLAG_KEY) != 0);
        WriteFrame(ost, out, otb);
        // frame_number counts copied packets; while it is 0, the key-frame gate above applies.
        ++ost.frame_number;
    }
}

// Encoders that were never opened are skipped. Audio first encodes the samples still in its queue,
// then sends the null frame that drains the encoder.
void TCustomFFmpeg::DrainEncoders(TTranscodeTables& ATables, int AIstIndex)
{
    for (auto& holder : ATables.ost) {
        TAVOutputStream& ost = *holder;
        if (ost.source_index != AIstIndex || !ost.encoding_needed || !ost.enc || !ost.enc->ctx)
            continue;
        switch (ost.enc->ctx->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            FlushAudioFifo(ost);
            EncodeAndWrite(ost, nullptr);
            break;
        case AVMEDIA_TYPE_VIDEO:
            // After a stop no picture is encoded, and what the encoder holds
            // is taken only as long as the stop lets it.
            if (FBroken) {
                DrainStoppedEncoder(ost);
                break;
            }
            // EndVideoOutput runs before the null frame, so anything the video stage still holds
            // is encoded before the encoder drains.
            EndVideoOutput(ost, *ATables.ist[AIstIndex]);
            EncodeAndWrite(ost, nullptr);
            break;
        default:
            break;
        }
    }
}
