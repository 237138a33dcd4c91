// The transcode of a job: the set-up, the packet loop that chooses the next
// input, keeps time stamps continuous and honours the limits, join mode, and
// the end that drains the codecs and writes the trailers.

#include "engine/common/ErrorCodes.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/common/EncryptedPackets.h"
#include "engine/common/FFUtils.h"
#include "engine/common/NoPacketWait.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/ContentClock.h"
#include "platform/Format.h"

namespace {

// Frees the pass-2 statistics of the output configurations however the
// transcode ends; encoders made from them never free them.
struct TPassStatsRelease {
    TTranscodeTables& T;
    ~TPassStatsRelease()
    {
        for (auto& ost : T.ost)
            if (ost->rec && ost->rec->codec)
                ffapi::av_freep(&ost->rec->codec->stats_in);
    }
};

// A sum of time stamps, which a hostile file may put anywhere.
int64_t ClampedTime(__int128 ATime)
{
    return static_cast<int64_t>(std::clamp<__int128>(ATime, INT64_MIN, INT64_MAX));
}

// APacket's time stamps moved by AMicroseconds.
void MovePacket(AVPacket& APacket, AVRational ATimeBase, int64_t AMicroseconds)
{
    const int64_t shift = ffapi::av_rescale_q(AMicroseconds, AV_TIME_BASE_Q, ATimeBase);
    if (APacket.dts != AV_NOPTS_VALUE)
        APacket.dts = ClampedTime(static_cast<__int128>(APacket.dts) + shift);
    if (APacket.pts != AV_NOPTS_VALUE)
        APacket.pts = ClampedTime(static_cast<__int128>(APacket.pts) + shift);
}

// Why a stream the outputs take gave them nothing though its file was read
// to its end: no frame decoded, no packet passed on, where the file held
// packets of it or its header a length. Empty when each gave something, or
// was empty as its header says.
std::string NothingFromStream(const TTranscodeTables& ATables)
{
    for (const auto& ost : ATables.ost) {
        const TAVInputStream& ist = *ATables.ist[ost->source_index];
        const AVCodecParameters& par = *ist.st->codecpar;
        if ((par.codec_type != AVMEDIA_TYPE_AUDIO && par.codec_type != AVMEDIA_TYPE_VIDEO) ||
            ist.frames_out > 0 || ist.is_past_recording_time ||
            !ATables.files[ist.file_index].eof_reached)
            continue;
        if (ist.packets_read == 0 && ist.st->duration <= 0)
            continue;
        const std::string stream =
            Format("No frame could be decoded from input stream #%d.%d (%s, %s)", ist.file_index,
                   ist.index, MediaTypeName(par.codec_type).c_str(),
                   ffapi::avcodec_get_name(par.codec_id));
        if (ist.decode_error < 0)
            return AVErrorMessage(stream, ist.decode_error);
        if (ist.packets_read == 0)
            return stream + ": none of its packets could be read";
        return Format("%s: the decoder gave none of its %lld packets", stream.c_str(),
                      static_cast<long long>(ist.packets_read));
    }
    return {};
}

// Why an output of pictures or sound would hold nothing to play: none of
// those streams took a frame of the input (a file of stream headers, a
// sound too short for the resampler to give a sample); what an encoder
// makes of no frame at its end (a frame of silence) is no content. AFiles
// outputs; a join makes one of every block. Empty when each holds some.
std::string OutputWithoutContent(const TTranscodeTables& ATables, int AFiles, bool AJoin)
{
    for (int k = 0; k < AFiles; ++k) {
        bool carries = false;
        bool content = false;
        for (const auto& ost : ATables.ost) {
            const AVMediaType type = ost->st->codecpar->codec_type;
            if ((AJoin || ost->file_index == k) &&
                (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO)) {
                carries = true;
                content = content || ost->frame_number > 0;
            }
        }
        if (carries && !content)
            return Format("Output file #%d would hold no picture and no sound", k);
    }
    return {};
}

}  // namespace

void TCustomFFmpeg::Transcode()
{
    TTranscodeTables T;
    TPassStatsRelease release{T};
    // The hooks are released and the preview context freed however the job
    // ends, while the texts the hooks keep still exist.
    struct THooksRelease {
        TCustomFFmpeg& F;
        ~THooksRelease()
        {
            F.FPreProcess.Cleanup();
            F.FPostHookStage.ResetPostHookContext();
        }
    } hooks{*this};
    if (!ReopenInputFiles())
        return;
    TranscodeSetup(T);
    TranscodeLoop(T);
    TranscodeEnd(T);
}

void TCustomFFmpeg::TranscodeLoop(TTranscodeTables& ATables)
{
    Ftimer_start = ffapi::av_gettime();
    int64_t lastReport = Ftimer_start;
    int current = 0;
    AVPacket* pkt = ATables.pkt.get();

    while (!FBroken) {
        WaitWhilePaused();
        if (FBroken)
            break;
        const int file = FJoinMode ? JoinInputToRead(ATables, current) : InputToRead(ATables);
        if (file < 0) {
            if (!FJoinMode && RetryWaitingInputs(ATables))
                continue;
            break;
        }
        if (OutputSizeLimitReached())
            break;

        const int ret = ffapi::av_read_frame(Finput_files[file].Context, pkt);
        // What a stop cut short (a parser's search flushed as one packet) is
        // not converted.
        if (FBroken) {
            ffapi::av_packet_unref(pkt);
            break;
        }
        if (ret == AVERROR(EAGAIN)) {
            if (ATables.files[file].no_packet_wait.Due(*Finput_files[file].Context)) {
                ATables.no_packet[file] = 1;
                ++ATables.no_packet_count;
            }
            continue;
        }
        if (ret < 0) {
            if (InputEnded(ATables, file, current))
                break;
            continue;
        }

        const bool handled = HandleInputPacket(ATables, file, *pkt);
        // The discard point.
        ffapi::av_packet_unref(pkt);
        if (!handled)
            continue;
        const int64_t now = ffapi::av_gettime();
        if (now - lastReport > ReportInterval) {
            lastReport = now;
            PrintReport(ATables, file, false);
        }
    }
}

int TCustomFFmpeg::JoinInputToRead(const TTranscodeTables& ATables, int ACurrent) const
{
    const int n = ATables.per_output;
    for (int k = ACurrent * n; k < ACurrent * n + n; ++k) {
        const TAVOutputStream& ost = *ATables.ost[k];
        if (Fmax_frames[ost.rec->codec->codec_type] <= ost.frame_number)
            return -1;
    }
    return ACurrent;
}

int TCustomFFmpeg::InputToRead(const TTranscodeTables& ATables) const
{
    int file = -1;
    double smallestOutput = 1e100;
    double smallestInput = 1e100;
    for (const auto& ost : ATables.ost) {
        const TAVInputStream& ist = *ATables.ist[ost->source_index];
        if (ist.is_past_recording_time || ATables.no_packet[ist.file_index])
            continue;
        const double opts = ost->end_time;
        const double ipts = static_cast<double>(ist.pts);
        if (!ATables.files[ist.file_index].eof_reached) {
            if (ipts < smallestInput) {
                smallestInput = ipts;
                if (Finput_sync)
                    file = ist.file_index;
            }
            if (opts < smallestOutput) {
                smallestOutput = opts;
                if (!Finput_sync)
                    file = ist.file_index;
            }
        }
        const int type = ost->rec->codec->codec_type;
        if (type >= 0 && type < 4 && Fmax_frames[type] <= ost->frame_number)
            return -1;
    }
    return file;
}

bool TCustomFFmpeg::RetryWaitingInputs(TTranscodeTables& ATables)
{
    if (ATables.no_packet_count == 0)
        return false;
    std::fill(ATables.no_packet.begin(), ATables.no_packet.end(), 0);
    ATables.no_packet_count = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(NoPacketWaitMs));
    return true;
}

bool TCustomFFmpeg::OutputSizeLimitReached() const
{
    if (Flimit_filesize == 0)
        return false;
    AVIOContext* pb = Foutput_files[0].Context->pb;
    return pb && ffapi::avio_seek(pb, 0, SEEK_CUR) > Flimit_filesize;
}

bool TCustomFFmpeg::InputEnded(TTranscodeTables& ATables, int AFile, int& ACurrent)
{
    ATables.files[AFile].eof_reached = true;
    if (!FJoinMode)
        return Fopt_shortest;
    EndOfJoinInput(ATables, AFile);
    if (AFile == Fnb_input_files - 1)
        return true;
    ACurrent = AFile + 1;
    return false;
}

bool TCustomFFmpeg::HandleInputPacket(TTranscodeTables& ATables, int AFile, AVPacket& APacket)
{
    std::fill(ATables.no_packet.begin(), ATables.no_packet.end(), 0);
    ATables.no_packet_count = 0;
    const AVFormatContext* ic = Finput_files[AFile].Context;
    if (Fdo_pkt_dump)
        ffapi::av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, &APacket, Fdo_hex_dump,
                                APacket.stream_index < static_cast<int>(ic->nb_streams)
                                    ? ic->streams[APacket.stream_index]
                                    : ic->streams[0]);
    // Streams that came later, or that nothing uses.
    if (APacket.stream_index >= ATables.files[AFile].nb_streams)
        return true;
    const int istIndex = ATables.files[AFile].ist_index + APacket.stream_index;
    TAVInputStream& ist = *ATables.ist[istIndex];
    if (ist.discard)
        return true;
    // Encrypted with a key the file does not hold: decoded, garbage.
    if (PacketEncrypted(APacket))
        throw FFmpegException(
            AVErrorMessage(Finput_files[AFile].FileName, AVERROR_ENCRYPTED_STREAM),
            AVERROR_ENCRYPTED_STREAM);
    AdjustPacketTimes(AFile, ist, APacket);
    TAVInputFile& file = ATables.files[AFile];
    int64_t end = AV_NOPTS_VALUE;
    const bool content = MendBreakAway(file, AFile, ist, APacket, end);
    if (Frecording_time != INT64_MAX &&
        ffapi::av_compare_ts(APacket.pts, ist.st->time_base, Frecording_time + Fstart_time,
                             AV_TIME_BASE_Q) >= 0) {
        ist.is_past_recording_time = true;
        return true;
    }
    // The content reaches to the packet's end before its pictures are decided.
    if (content && end != AV_NOPTS_VALUE)
        AdvanceContentClock(file.content, end, BreakThreshold());
    if (OutputPacket(ATables, ist, istIndex, &APacket) >= 0) {
        // And to where its stream's clock has got, for a packet without time
        // stamps too.
        if (content)
            AdvanceContentClock(file.content, ist.next_pts, BreakThreshold());
        if (file.has_stills)
            OfferStillPictures(ATables, AFile);
        return true;
    }
    const std::string message =
        Format("Error while decoding stream #%d.%d (%s)", ist.file_index, ist.index,
               MediaTypeName(ist.st->codecpar->codec_type).c_str());
    if (Fexit_on_error)
        throw FFmpegException(message);
    if (Fverbose >= 0)
        GetFFLogger().Log(this, llVerbose, message);
    return false;
}

void TCustomFFmpeg::AdjustPacketTimes(int AFile, TAVInputStream& AIst, AVPacket& APacket)
{
    const AVRational tb = AIst.st->time_base;
    // The input's time offset.
    const int64_t offset = ffapi::av_rescale_q(Finput_files_ts_offset[AFile], AV_TIME_BASE_Q, tb);
    if (APacket.dts != AV_NOPTS_VALUE)
        APacket.dts += offset;
    if (APacket.pts != AV_NOPTS_VALUE)
        APacket.pts += offset;
    // The input's time scale.
    const double scale = InputTsScale(AFile, APacket.stream_index);
    if (scale != 0) {
        if (APacket.dts != AV_NOPTS_VALUE)
            APacket.dts = std::llrint(static_cast<double>(APacket.dts) * scale);
        if (APacket.pts != AV_NOPTS_VALUE)
            APacket.pts = std::llrint(static_cast<double>(APacket.pts) * scale);
    }
    // The stream's own offset, once it broke away from the others.
    if (AIst.break_offset != 0)
        MovePacket(APacket, tb, AIst.break_offset);
    // A jump in a format whose time stamps may jump.
    if (APacket.dts == AV_NOPTS_VALUE || AIst.next_pts == AV_NOPTS_VALUE || Fcopy_ts ||
        !(Finput_files[AFile].Context->iformat->flags & AVFMT_TS_DISCONT))
        return;
    int64_t pktDts = ffapi::av_rescale_q(APacket.dts, tb, AV_TIME_BASE_Q);
    // A stream stamped back goes on from where it had got until its own
    // stamps reach there again.
    if (AIst.step_back != 0) {
        if (pktDts + 1 >= AIst.pts) {
            AIst.step_back = 0;
        } else {
            MovePacket(APacket, tb, AIst.step_back);
            pktDts = ClampedTime(static_cast<__int128>(pktDts) + AIst.step_back);
        }
    }
    const int64_t delta = pktDts - AIst.next_pts;
    const bool jump = static_cast<double>(std::llabs(delta)) > 1000000.0 * Fdts_delta_threshold;
    if (!jump && pktDts + 1 >= AIst.pts)
        return;
    // A jump moves the whole file; a step back, smaller, only its stream (a
    // picture count run past its field in an Ogg granule stamps a stream's
    // pictures back while the others go on).
    int64_t& moved = jump ? Finput_files_ts_offset[AFile] : AIst.step_back;
    moved = ClampedTime(static_cast<__int128>(moved) - delta);
    LogDiscontinuity(delta, moved);
    MovePacket(APacket, tb, -delta);
}

void TCustomFFmpeg::LogDiscontinuity(int64_t ADelta, int64_t AOffset)
{
    if (Fverbose > 2)
        GetFFLogger().Log(this, llVerbose,
                          Format("timestamp discontinuity %lld, new offset= %lld",
                                 static_cast<long long>(ADelta), static_cast<long long>(AOffset)));
}

int64_t TCustomFFmpeg::BreakThreshold() const
{
    // Muxers interleave streams up to about a second apart.
    double seconds = Fdts_delta_threshold;
    if (!(seconds >= 1))
        seconds = 1;
    return static_cast<int64_t>(std::min(seconds, 1e9) * 1000000);
}

bool TCustomFFmpeg::MendBreakAway(TAVInputFile& AFile, int AFileIndex, TAVInputStream& AIst,
                                  AVPacket& APacket, int64_t& AEnd)
{
    AEnd = AV_NOPTS_VALUE;
    const AVMediaType type = AIst.st->codecpar->codec_type;
    if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) || AIst.still)
        return false;
    TContentClock& clock = AFile.content;
    StartContentClock(clock, AFile.content_origin + Finput_files_ts_offset[AFileIndex]);
    const int64_t stamp = APacket.dts != AV_NOPTS_VALUE ? APacket.dts : APacket.pts;
    if (stamp == AV_NOPTS_VALUE)
        return true;
    const AVRational tb = AIst.st->time_base;
    int64_t time = ffapi::av_rescale_q(stamp, tb, AV_TIME_BASE_Q);
    const int64_t threshold = BreakThreshold();
    if (BreaksAway(clock, time, threshold)) {
        // Times copied as they are stay, and are no content.
        if (Fcopy_ts)
            return false;
        // A stream's first packet goes to the file's start, to play beside
        // the others from there; a later one to where its stream was.
        const int64_t delta =
            ClampedTime(static_cast<__int128>(time) -
                        (AIst.next_pts == AV_NOPTS_VALUE ? clock.Start : AIst.next_pts));
        AIst.break_offset = ClampedTime(static_cast<__int128>(AIst.break_offset) - delta);
        LogDiscontinuity(delta, AIst.break_offset);
        MovePacket(APacket, tb, -delta);
        time = ClampedTime(static_cast<__int128>(time) - delta);
    }
    const int64_t duration =
        APacket.duration > 0 ? ffapi::av_rescale_q(APacket.duration, tb, AV_TIME_BASE_Q) : 0;
    AEnd = ClampedTime(static_cast<__int128>(time) + duration);
    return true;
}

void TCustomFFmpeg::EndOfJoinInput(TTranscodeTables& ATables, int AFile)
{
    const int n = ATables.per_output;
    // Drain the decoders of the input, and through them the encoders.
    for (size_t i = 0; i < ATables.ist.size(); ++i) {
        TAVInputStream& ist = *ATables.ist[i];
        if (ist.file_index != AFile || !ist.decoding_needed)
            continue;
        OutputPacket(ATables, ist, static_cast<int>(i), nullptr);
        ffapi::avcodec_flush_buffers(ist.dec);
        ist.decoder_flushed = true;
    }
    const bool last = AFile == Fnb_input_files - 1;
    // A drained encoder cannot take more frames: make it anew.
    if (!last)
        for (int i = 0; i < n; ++i) {
            TAVOutputStream& ost = *ATables.ost[i];
            if (!ost.encoding_needed)
                continue;
            CloseEncoder(ost);
            OpenEncoder(ATables, ost, TEncoderOpening::JoinAgain);
        }
    // The next block goes on counting where this one stopped.
    if (!last)
        for (int i = (AFile + 1) * n; i < static_cast<int>(ATables.ost.size()); ++i) {
            TAVOutputStream& ost = *ATables.ost[i];
            const TAVOutputStream& before = *ATables.ost[i - n];
            ost.sync_opts = before.sync_opts;
            ost.frame_number = before.frame_number;
            ost.last_dts = before.last_dts;
            ost.dts_shift = before.dts_shift;
            ost.end_time = before.end_time;
        }
    if (last)
        return;
    // The end of this block; the report moves on to the next one.
    double end = 0;
    for (int i = AFile * n; i < AFile * n + n; ++i) {
        end = std::max(end, ATables.ost[i]->end_time);
        ATables.ost[i]->show_fps = false;
    }
    // The next input follows on.
    Finput_files_ts_offset[AFile + 1] += std::llrint(end * 1000000.0);
}

void TCustomFFmpeg::TranscodeEnd(TTranscodeTables& ATables)
{
    // Drain what join mode has not drained yet; a stopped job only its
    // encoders, within the stop's bound.
    if (FBroken)
        EndStoppedStreams(ATables);
    else
        for (size_t i = 0; i < ATables.ist.size(); ++i) {
            TAVInputStream& ist = *ATables.ist[i];
            if (ist.decoding_needed && !ist.decoder_flushed)
                OutputPacket(ATables, ist, static_cast<int>(i), nullptr);
        }
    const int files = FJoinMode ? std::min(Fnb_output_files, 1) : Fnb_output_files;
    // Nothing to convert: an output that would lack what a stream it takes
    // held, or hold no picture and no sound at all, fails the job, so that
    // no file is left.
    if (!FBroken) {
        if (const std::string nothing = NothingFromStream(ATables); !nothing.empty())
            throw FFmpegException(nothing, AVERROR_NO_DECODED_FRAME);
        if (const std::string empty = OutputWithoutContent(ATables, files, FJoinMode);
            !empty.empty())
            throw FFmpegException(empty, AVERROR_NOTHING_TO_CONVERT);
    }
    DrainBitstreamFilters(ATables);
    if (FBroken)
        EndAtShortestStreams(ATables, files);
    // Trailers: the index of many formats is written here, and what the
    // output's buffer still holds. A failure fails the job.
    for (int k = 0; k < files; ++k)
        if (const int ret = ffapi::av_write_trailer(Foutput_files[k].Context); ret < 0)
            throw FFmpegException(WriteErrorMessage("av_write_trailer()", ret), ret);
    // The final report.
    PrintReport(ATables, -1, true);
    // Encoders.
    const size_t encoders =
        FJoinMode ? static_cast<size_t>(ATables.per_output) : ATables.ost.size();
    if (FBroken)
        CloseStoppedEncoders(ATables, encoders);
    else
        for (size_t i = 0; i < encoders && i < ATables.ost.size(); ++i) {
            TAVOutputStream& ost = *ATables.ost[i];
            if (ost.encoding_needed && ost.enc && ost.enc->ctx)
                CloseEncoder(ost);
        }
    // Decoders.
    for (auto& ist : ATables.ist) {
        if (!ist->decoding_needed)
            continue;
        std::lock_guard lock(GlobalCodecLock());
        ffapi::avcodec_close(ist->dec);
        RemoveCodecItem(FDecoderList, ist->dec);
    }
    // The job ran to its end unless it was stopped.
    FFinished = !FBroken;
}
