// The prober's picture access: seeking, decoding the next picture, stepping
// to key frames and to the previous picture, copying the picture to a bitmap.

#include <algorithm>
#include <mutex>

#include "engine/common/FFUtils.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/StreamKinds.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

// The smallest step back when looking for an earlier key frame, so that a
// stream with a zero or tiny frame duration still gets anywhere.
constexpr int64_t MinBackStep = 40000;

// The reads of one seek, or of decoding one picture, are limited as an
// opening's, counted afresh: in the zeros of an unfinished download a
// demuxer or parser would otherwise search them all.
class TBoundedReads {
public:
    explicit TBoundedReads(AVFormatContext* AContext) : FContext(AContext)
    {
        LimitInputReads(FContext, OpeningReadLimits);
    }
    ~TBoundedReads() { EndInputOpening(FContext); }
    TBoundedReads(const TBoundedReads&) = delete;
    TBoundedReads& operator=(const TBoundedReads&) = delete;

private:
    AVFormatContext* FContext;
};

// The stream seeking goes by: the first video stream of moving pictures,
// else the first audio stream. A cover's one packet is in no index, so a
// seek by it would read the whole file in search of another.
int SeekStreamOf(const AVFormatContext* AContext, int AFirstAudio)
{
    const int video = FirstStreamOf(*AContext, AVMEDIA_TYPE_VIDEO, TCovers::Skip);
    return video >= 0 ? video : AFirstAudio;
}

// The byte position of the file's reading (avio_tell is inline, not an export).
int64_t IoPosition(AVIOContext* APb)
{
    return ffapi::avio_seek(APb, 0, SEEK_CUR);
}

}  // namespace

TAVProbe::TAVProbe() = default;

TAVProbe::~TAVProbe()
{
    CloseFile();
    ResetRGBConvertContext(FRGBContext);
}

void TAVProbe::CloseFile()
{
    FSeekIndex = -1;
    FStartTime = -1;
    FDecodeIndex = -1;
    FEOF = false;
    ResetFrame();
    FLastPTS = AV_NOPTS_VALUE;
    FLastPos = -1;
    CloseDecoder();
    ResetRGBConvertContext(FRGBContext);
    TCustomAVProbe::CloseFile();
}

void TAVProbe::UpdateFileInfo()
{
    TCustomAVProbe::UpdateFileInfo();
    FSeekIndex = FFileHandle                   ? SeekStreamOf(FFileHandle, FFirstAudioStreamIndex)
                 : FFirstVideoStreamIndex >= 0 ? FFirstVideoStreamIndex
                                               : FFirstAudioStreamIndex;
    if (!HasFile())
        return;
    const int64_t start =
        FSeekIndex >= 0 ? FInfo.Streams[FSeekIndex].StartTime : FFileHandle->start_time;
    FStartTime = start == AV_NOPTS_VALUE ? 0 : start;
}

void TAVProbe::ResetFrame()
{
    if (FPicture.PTS != AV_NOPTS_VALUE)
        FLastPTS = FPicture.PTS;
    if (FPicture.Position != -1)
        FLastPos = FPicture.Position;
    FPicture = TFrameInfo{};
    if (FFrame)
        ffapi::av_frame_unref(FFrame.get());
}

void TAVProbe::CloseDecoder()
{
    if (!FCodec)
        return;
    std::lock_guard lock(GlobalCodecLock());
    FCodec.reset();
    FDecoderStream = -1;
    FDraining = false;
}

bool TAVProbe::CheckOwnHandle()
{
    if (!HasFile()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return false;
    }
    if (!OwnsHandle()) {
        const char* msg = "file cannot be seeked, handle is readonly.";
        ReportError(AV_LOG_WARNING, msg);
        throw Exception(msg);
    }
    return true;
}

bool TAVProbe::IsStillImage() const
{
    return IsStillImageFormat(FInfo.FormatName.c_str());
}

bool TAVProbe::CanSeek()
{
    if (!CheckOwnHandle())
        return false;
    if (IsStillImage()) {
        ReportError(AV_LOG_INFO, "\"image2\" format cannot to be seeked.");
        return false;
    }
    return true;
}

int64_t TAVProbe::Position()
{
    if (!HasFile()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return -1;
    }
    if (!FFileHandle || !FFileHandle->pb) {
        ReportError(AV_LOG_WARNING, "cannot get position");
        return -1;
    }
    return IoPosition(FFileHandle->pb);
}

bool TAVProbe::Seek(int64_t APTS, TSeekFlags ASeekFlags)
{
    if (!CanSeek())
        return false;
    const TBoundedReads bound(FFileHandle);
    AVIOContext* pb = FFileHandle->pb;
    if (pb)
        ReportError(AV_LOG_DEBUG,
                    Format("currunt position %lld bytes", static_cast<long long>(IoPosition(pb))));

    const bool byBytes = ASeekFlags.Contains(TSeekFlag::sfByte);
    int64_t t = std::max<int64_t>(APTS, 0);
    if (!byBytes) {
        if (FSeekIndex >= 0)
            t = ffapi::av_rescale_q(t, MicrosecondBase, FInfo.Streams[FSeekIndex].TimeBase);
        if (FStartTime > 0)
            t += FStartTime;
    }
    if (FCodec) {
        ffapi::avcodec_flush_buffers(FCodec.get());
        FDraining = false;
        FStampsChecked = false;
    }
    FEOF = false;
    ResetFrame();

    const int flags = SeekFlagsToAVFlags(ASeekFlags);
    int ret;
    if (APTS > 0) {
        ret = ffapi::av_seek_frame(FFileHandle, FSeekIndex, t, flags);
    } else {
        ret = ffapi::av_seek_frame(FFileHandle, FSeekIndex, 0, flags | AVSEEK_FLAG_BACKWARD);
        if (ret < 0)
            ret =
                ffapi::av_seek_frame(FFileHandle, FSeekIndex, APTS, flags & ~AVSEEK_FLAG_BACKWARD);
    }

    bool result = ret >= 0;
    if (!result) {
        ReportError(
            AV_LOG_ERROR,
            byBytes ? Format("could not seek to position %lld bytes", static_cast<long long>(APTS))
                    : Format("could not seek to position %0.3f seconds", APTS / 1000000.0));
    } else if (pb) {
        ReportError(AV_LOG_DEBUG,
                    Format("seek to position %lld bytes", static_cast<long long>(IoPosition(pb))));
    }
    if (pb && ffapi::avio_feof(pb)) {
        if (result)
            ReportError(AV_LOG_INFO, "stream eof reached.");
        FEOF = true;
        result = false;
    }
    return result;
}

int TAVProbe::SelectDecodeStream(int AStreamIndex)
{
    if (!CheckOwnHandle())
        return -1;
    int index = AStreamIndex;
    if (index < 0) {
        index = FDecodeIndex >= 0 ? FDecodeIndex : FFirstVideoStreamIndex;
        if (index < 0) {
            ReportError(AV_LOG_ERROR, "no video stream.");
            return -1;
        }
    } else if (index >= FStreamCount) {
        ReportError(AV_LOG_ERROR, Format("stream index #%d is invalid.", index));
        return -1;
    } else if (FInfo.Streams[index].Type != AVMEDIA_TYPE_VIDEO) {
        ReportError(AV_LOG_ERROR, Format("stream #%d is not video stream.", index));
        return -1;
    }
    if (index != FDecodeIndex)
        ResetFrame();
    FDecodeIndex = index;
    return index;
}

AVCodecContext* TAVProbe::OpenDecoder(int AStreamIndex)
{
    const AVStream* st = FFileHandle->streams[AStreamIndex];
    const AVCodecParameters* par = st->codecpar;
    if (par->width == 0 || par->height == 0) {
        ReportError(AV_LOG_ERROR, "frame size of codec is invalid.");
        return nullptr;
    }
    if (FCodec && FDecoderStream == AStreamIndex)
        return FCodec.get();
    CloseDecoder();

    const AVCodec* decoder = ffapi::avcodec_find_decoder(par->codec_id);
    if (!decoder) {
        ReportError(AV_LOG_ERROR, Format("Unsupported codec (id=%d) for input file stream #%d",
                                         static_cast<int>(par->codec_id), AStreamIndex));
        return nullptr;
    }
    if (!FFrame)
        FFrame.reset(ffapi::av_frame_alloc());
    if (!FScratch)
        FScratch.reset(ffapi::av_frame_alloc());
    if (!FPacket)
        FPacket.reset(ffapi::av_packet_alloc());

    std::lock_guard lock(GlobalCodecLock());
    TCodecContextPtr codec(ffapi::avcodec_alloc_context3(decoder));
    bool opened = FFrame && FScratch && FPacket && codec &&
                  ffapi::avcodec_parameters_to_context(codec.get(), par) >= 0;
    if (opened) {
        codec->pkt_timebase = st->time_base;
        LimitPictureSize(codec.get());
        opened = ffapi::avcodec_open2(codec.get(), decoder, nullptr) >= 0;
    }
    if (!opened) {
        ReportError(AV_LOG_ERROR,
                    Format("Error while opening codec for input file stream #%d", AStreamIndex));
        return nullptr;
    }
    FCodec = std::move(codec);
    FDecoderStream = AStreamIndex;
    FDraining = false;
    FStampsChecked = false;
    return FCodec.get();
}

bool TAVProbe::Decode(int AStreamIndex)
{
    const int i = SelectDecodeStream(AStreamIndex);
    if (i < 0)
        return false;
    // A still picture is decoded once; later calls keep it.
    if (FPicture.Ready && IsStillImage())
        return true;
    if (FEOF) {
        ReportError(AV_LOG_INFO, "stream eof reached.");
        return false;
    }
    AVCodecContext* codec = OpenDecoder(i);
    if (!codec)
        return false;
    const TBoundedReads bound(FFileHandle);
    const int64_t readPosition = FFileHandle->pb ? IoPosition(FFileHandle->pb) : -1;

    for (;;) {
        const int received = ffapi::avcodec_receive_frame(codec, FScratch.get());
        if (received == 0) {
            const AVFrame* f = FScratch.get();
            // Straight to the logger: this line does not become LastErrMsg.
            GetFFLogger().LogFmt(
                this, llDebug, "pkt.st_idx=%d, dts=%lld, pts=%lld, flags=%d, pict_type=%d", i,
                static_cast<long long>(f->pkt_dts), static_cast<long long>(f->pts),
                f->key_frame ? AV_PKT_FLAG_KEY : 0, static_cast<int>(f->pict_type));
            StoreFrame(readPosition);
            return true;
        }
        // After the end of input was sent, the decoder has nothing more.
        if (received == AVERROR_EOF || FDraining)
            break;

        if (ffapi::av_read_frame(FFileHandle, FPacket.get()) < 0) {
            // Drain, so that the pictures the decoder still holds come out.
            ffapi::avcodec_send_packet(codec, nullptr);
            FDraining = true;
            continue;
        }
        // A packet that fails to decode is dropped and reading goes on.
        if (FPacket->stream_index == i) {
            if (!FStampsChecked)
                FDecodingStampsOnly = FPacket->pts == AV_NOPTS_VALUE;
            FStampsChecked = true;
            ffapi::avcodec_send_packet(codec, FPacket.get());
        }
        ffapi::av_packet_unref(FPacket.get());
    }
    ReportError(AV_LOG_INFO, "stream eof reached.");
    FEOF = true;
    return false;
}

void TAVProbe::StoreFrame(int64_t AReadPosition)
{
    AVFrame* f = FScratch.get();
    const TStreamCopy& st = FInfo.Streams[FDecodeIndex];
    if (FPicture.PTS != AV_NOPTS_VALUE)
        FLastPTS = FPicture.PTS;
    if (FPicture.Position != -1)
        FLastPos = FPicture.Position;

    FPicture.PixFmt = f->format;
    FPicture.Width = f->width;
    FPicture.Height = f->height;
    FPicture.IsKeyFrame = f->key_frame == 1;
    FPicture.PictureType = f->pict_type >= 0 && f->pict_type <= 7
                               ? static_cast<TPictureType>(f->pict_type)
                               : ptUnknown;

    // A file that keeps decoding stamps only (AVI) numbers its packets from
    // 0 in decoding order: behind a reordering decoder every stamp is
    // has_b_frames pictures late. The pictures the decoder still held at
    // the end come with none and follow the previous one.
    int64_t t = f->pts != AV_NOPTS_VALUE ? f->pts : f->pkt_dts;
    if (t != AV_NOPTS_VALUE && FDecodingStampsOnly && FCodec)
        t -= DecodingStampDelay(FCodec->has_b_frames, st.FrameRate, st.TimeBase);
    if (t == AV_NOPTS_VALUE) {
        FPicture.PTS = FLastPTS != AV_NOPTS_VALUE && FDraining
                           ? FLastPTS + StreamFrameDuration(FDecodeIndex)
                           : AV_NOPTS_VALUE;
    } else {
        if (st.StartTime != AV_NOPTS_VALUE)
            t -= st.StartTime;
        FPicture.PTS = ffapi::av_rescale_q(t, st.TimeBase, MicrosecondBase);
        ffapi::av_log(nullptr, AV_LOG_DEBUG, "decode PTS: %0.3f\n", FPicture.PTS / 1000000.0);
    }
    FPicture.OriginalDTS = f->pkt_dts;
    FPicture.OriginalPTS = f->pts;
    FPicture.StreamIndex = FDecodeIndex;
    FPicture.Position = f->pkt_pos >= 0 ? f->pkt_pos : AReadPosition;

    // The picture is held by reference: no copy per decoded frame.
    ffapi::av_frame_unref(FFrame.get());
    ffapi::av_frame_move_ref(FFrame.get(), f);
    FPicture.Picture = PictureOf(*FFrame);
    FPicture.Ready = true;
}

int64_t TAVProbe::StreamFrameDuration(int AStreamIndex) const
{
    return FrameDuration(FInfo.Streams[AStreamIndex].FrameRate);
}

bool TAVProbe::DecodeNextKeyFrame(int AStreamIndex)
{
    const int i = SelectDecodeStream(AStreamIndex);
    if (i < 0)
        return false;
    const int64_t d = StreamFrameDuration(i);
    // Without the backward flag the seek lands on the first key frame at or
    // after the target.
    if (!Seek(FPicture.PTS > 0 ? FPicture.PTS + d : d, TSeekFlags{}))
        return false;
    return Decode(i);
}

bool TAVProbe::DecodePreviousFrame(int AStreamIndex)
{
    const int i = SelectDecodeStream(AStreamIndex);
    if (i < 0)
        return false;
    const int64_t d = StreamFrameDuration(i);
    const int64_t r = FPicture.PTS != AV_NOPTS_VALUE ? FPicture.PTS
                      : FLastPTS != AV_NOPTS_VALUE   ? FLastPTS
                                                     : 0;
    const int64_t target = r - 2 * d;
    if (!DecodePreviousKeyFrame(i))
        return false;
    while (FPicture.PTS <= target)
        if (!Decode(i))
            return false;
    return true;
}

bool TAVProbe::DecodePreviousKeyFrame(int AStreamIndex)
{
    const int i = SelectDecodeStream(AStreamIndex);
    if (i < 0)
        return false;
    int64_t r = FPicture.PTS;
    if (r == AV_NOPTS_VALUE)
        r = FLastPTS;
    if (r == AV_NOPTS_VALUE)
        r = FInfo.StreamInfo.Duration >= 0 ? FInfo.StreamInfo.Duration : 0;

    // Step back from the reference time, doubling the step after each miss,
    // and try the start of the file last: the search always ends.
    int64_t step = std::max(StreamFrameDuration(i), MinBackStep);
    for (;;) {
        const bool lastTry = step >= r;
        Seek(lastTry ? 0 : r - step, TSeekFlags{TSeekFlag::sfBackward});
        if (Decode(i) && (FPicture.PTS < r || FPicture.PTS <= 0))
            return true;
        if (lastTry)
            break;
        step *= 2;
    }
    FLastErrMsg = "Could not seek to the previous key-frame. " + FLastErrMsg;
    return false;
}

bool TAVProbe::CopyToBitmap(TBitmap& ABitmap)
{
    if (!FPicture.Ready) {
        ReportError(AV_LOG_ERROR, "picture not ready, please decode first");
        return false;
    }
    if (PictureToBitmap(FRGBContext, FPicture.Picture, FPicture.PixFmt, FPicture.Width,
                        FPicture.Height)) {
        ABitmap = *FRGBContext.Bitmap;
        return true;
    }
    ABitmap.SetSize(FPicture.Width, FPicture.Height);  // black
    ffapi::av_log(nullptr, AV_LOG_ERROR, "convert picture to bitmap failed\n");
    return false;
}
