// The set-up of a transcode: the stream tables, the choice of the input
// stream that feeds each output stream, encoder and stream-copy parameters,
// two-pass logs, opening the codecs, metadata, chapters and the headers.

#include "engine/common/ErrorCodes.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/common/MatroskaEncryption.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/PlayedStreamsStart.h"
#include "engine/common/PrivateFolders.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/UprightPicture.h"
#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/CodecThreads.h"
#include "engine/transcoder/EncoderDelay.h"
#include "engine/vout/VideoOutputStage.h"
#include "platform/Format.h"

namespace {

// A copy of a quantiser matrix in memory the codec context frees.
uint16_t* CopyMatrix(const uint16_t* AMatrix)
{
    // A null matrix stays null. Otherwise the 64 entries of the 8x8 matrix are copied into
    // av_malloc memory, which the codec context can free as its own.
    if (!AMatrix)
        return nullptr;
    auto* copy = static_cast<uint16_t*>(ffapi::av_malloc(64 * sizeof(uint16_t)));
    if (!copy)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    std::memcpy(copy, AMatrix, 64 * sizeof(uint16_t));
    return copy;
}

// Gives a fresh encoder context the configuration that the output stream was
// set up with; the configuration itself is never opened, so the encoder can
// be made anew whenever join mode needs it.
void CopyEncoderConfiguration(AVCodecContext* ADest, const AVCodecContext* ASource)
{
    // av_opt_copy carries the settings that are AVOptions, and the parameters round trip carries
    // the stream's codec parameters. The fields set after that are the ones neither of these
    // covers. Every failure is reported as an allocation failure.
    if (ffapi::av_opt_copy(ADest, ASource) < 0)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    TCodecParametersPtr par(ffapi::avcodec_parameters_alloc());
    if (!par || ffapi::avcodec_parameters_from_context(par.get(), ASource) < 0 ||
        ffapi::avcodec_parameters_to_context(ADest, par.get()) < 0)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    ADest->time_base = ASource->time_base;
    ADest->framerate = ASource->framerate;
    ADest->pix_fmt = ASource->pix_fmt;
    ADest->sample_fmt = ASource->sample_fmt;
    ADest->flags = ASource->flags;
    ADest->flags2 = ASource->flags2;
    ADest->global_quality = ASource->global_quality;
    ADest->thread_count = ASource->thread_count;
    // Each context gets its own copies, so freeing one context never frees the configuration's
    // matrices.
    ADest->intra_matrix = CopyMatrix(ASource->intra_matrix);
    ADest->inter_matrix = CopyMatrix(ASource->inter_matrix);
    // The rate-control overrides are copied only when both their count and their array are
    // present.
    if (ASource->rc_override_count > 0 && ASource->rc_override) {
        const size_t size = sizeof(RcOverride) * static_cast<size_t>(ASource->rc_override_count);
        ADest->rc_override = static_cast<RcOverride*>(ffapi::av_malloc(size));
        if (!ADest->rc_override)
            throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
        std::memcpy(ADest->rc_override, ASource->rc_override, size);
        ADest->rc_override_count = ASource->rc_override_count;
    }
}

// What the encoder tells the muxer beside its parameters: its rate limits
// above all, from which an MPEG program stream sizes its mux rate.
void CopyCodedSideData(AVStream* AStream, const AVCodecContext* AEncoder)
{
    // Each entry of the encoder's coded side data is copied into new side data on the stream. A
    // failed allocation throws.
    for (int i = 0; i < AEncoder->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = AEncoder->coded_side_data[i];
        uint8_t* copy = ffapi::av_stream_new_side_data(AStream, data.type, data.size);
        if (!copy)
            throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
        std::memcpy(copy, data.data, data.size);
    }
}

}  // namespace

// The order matters. The tables must exist before sources are chosen. The choice clears the
// discard flags that the encryption check reads. Output setup marks which streams are encoded and
// decoded, which the pass logs, encoders and decoders depend on. The encoders fill the stream
// parameters that the headers write, and the bitstream filters take the time base the headers
// settled.
void TCustomFFmpeg::TranscodeSetup(TTranscodeTables& ATables)
{
    CheckFilesOpened();
    SetupPictureHooks(ATables);
    ATables.codec_threads = CodecThreads;
    // What the loop reuses for every packet.
    ATables.pkt = NewPacket();
    ATables.copy = NewPacket();
    ATables.flush = NewFrame();
    // Holds one slot per possible file.
    ATables.no_packet.assign(static_cast<size_t>(FMaxFiles), 0);
    BuildInputTable(ATables);
    BuildOutputTable(ATables);
    ChooseSourceStreams(ATables);
    RefuseEncryptedSources(ATables);
    SetupOutputStreams(ATables);
    OpenPassLogs(ATables);
    OpenEncoders(ATables);
    OpenDecoders(ATables);
    SetStartTimestamps(ATables);
    CopyMetadataMaps(ATables);
    CopyChapters();
    WriteHeaders(ATables);
    OpenBitstreamFilters(ATables);
    DumpAndLogMapping(ATables);
}

// Checks that the libraries loaded and that every input and output file has both a context and its
// stream records.
void TCustomFFmpeg::CheckFilesOpened()
{
    // Files that were never opened give a message, not a crash.
    if (!LibrariesReady())
        throw FFmpegException(FLastErrMsg, FLastErrCode);
    for (int i = 0; i < Fnb_input_files; ++i)
        if (!Finput_files[i].Context || !Finput_files[i].Streams)
            throw FFmpegException(Format("Invalid input file index %d", i));
    for (int i = 0; i < Fnb_output_files; ++i)
        if (!Foutput_files[i].Context || !Foutput_files[i].Streams)
            throw FFmpegException(Format("Invalid output file index %d", i));
}

// The frame-hook chain is moved out of FFirstHook, which is left empty. The custom and preview
// events are wrapped so they fire with this object as sender. Only post hooks within
// ShownPostHooks are passed on to the stage.
void TCustomFFmpeg::SetupPictureHooks(TTranscodeTables& ATables)
{
    FPreProcess.Deinterlace = Fdo_deinterlace;
    FPreProcess.UsingVHook = Fusing_vhook;
    FPreProcess.FrameHooks = std::exchange(FFirstHook.Chain(), {});
    FPreProcess.CustomHook = nullptr;
    if (OnCustomHook)
        FPreProcess.CustomHook = [this](TBitmap* ABitmap, int AFrameNumber, int64_t APTS,
                                        bool& AUpdate, bool& AStopHook) {
            OnCustomHook(this, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook);
        };
    FPostHookStage.ResetPostHookContext();
    FPostHookStage.PreviewInterval = PreviewInterval;
    FPostHookStage.OnPreviewBitmap = nullptr;
    if (OnPreviewBitmap)
        FPostHookStage.OnPreviewBitmap = [this](TBitmap* ABitmap, int AFrameNumber, int64_t APTS) {
            OnPreviewBitmap(this, ABitmap, AFrameNumber, APTS);
        };
    {
        // The owner may switch hooks from the main thread at any time: the
        // job reads the set once, here, and keeps to it.
        std::lock_guard lock(PostHookLock());
        ATables.post_hooks = FPostHooks;
    }
    FPostHookStage.SetPostHooksLocked(ATables.post_hooks & ShownPostHooks);
}

// The first pass gives each file the global index of its first stream: files with 2 and 3 streams
// start at 0 and 2, for a total of 5. A stream's global index is ist_index plus its index in its
// own file, and later lookups in ATables.ist rely on this.
void TCustomFFmpeg::BuildInputTable(TTranscodeTables& ATables)
{
    int total = 0;
    ATables.files.resize(static_cast<size_t>(Fnb_input_files));
    for (int i = 0; i < Fnb_input_files; ++i) {
        TAVInputFile& file = ATables.files[i];
        const AVFormatContext* ic = Finput_files[i].Context;
        file.ist_index = total;
        file.nb_streams = static_cast<int>(ic->nb_streams);
        total += file.nb_streams;
        // Where the opening placed the file: its start, or where it sought to.
        const TInputOpening* opening = Finput_files[i].Opening.get();
        // content_origin is where the opening sought to when it sought, and otherwise where the
        // played streams start.
        file.content_origin =
            opening && opening->Seek ? opening->SeekTimestamp : PlayedStreamsStart(ic);
    }
    for (int i = 0; i < Fnb_input_files; ++i) {
        TFileStreams& streams = InputStreams(i);
        TAVInputFile& file = ATables.files[i];
        for (int k = 0; k < file.nb_streams; ++k) {
            auto ist = std::make_unique<TAVInputStream>();
            ist->st = Finput_files[i].Context->streams[k];
            // The input stream keeps pointers to the format context's stream and to the codec
            // context in the file's stream records; it does not own them.
            ist->dec = streams.Items[k]->codec.get();
            ist->file_index = i;
            ist->index = k;
            ist->decoded = NewFrame();
            ist->hooked = NewFrame();
            // This points into ATables.files, which was sized once above. Resizing it afterwards
            // would leave these pointers dangling.
            ist->content = &file.content;
            // A video stream carrying an attached picture is a still, and its file is marked as
            // having one.
            ist->still = ist->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                         (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
            if (ist->still) {
                ist->still_picture = NewFrame();
                file.has_stills = true;
            }
            // As the opening stated them.
            ist->turn = streams.Items[k]->Turn;
            ist->picture = streams.Items[k]->Picture;
            // Rate emulation measures each stream's pts against the wall time taken here.
            if (Frate_emu)
                ist->start = ffapi::av_gettime();
            ATables.ist.push_back(std::move(ist));
        }
    }
}

// Every output file must have at least one stream. The output streams are appended file by file,
// so output stream n is the one that stream map n and output codec slot n refer to.
void TCustomFFmpeg::BuildOutputTable(TTranscodeTables& ATables)
{
    int nb_ostreams = 0;
    for (int i = 0; i < Fnb_output_files; ++i) {
        AVFormatContext* os = Foutput_files[i].Context;
        if (os->nb_streams == 0) {
            ffapi::av_dump_format(os, i, os->url, 1);
            throw FFmpegException(Format("Output file #%d does not contain any stream", i),
                                  AVERROR_NO_OUTPUT_STREAM);
        }
        nb_ostreams += static_cast<int>(os->nb_streams);
    }
    // The first file's stream count becomes the block size that join mode uses to pair streams
    // across files.
    ATables.per_output = static_cast<int>(Foutput_files[0].Context->nb_streams);
    CheckStreamMaps(nb_ostreams);
    for (int i = 0; i < Fnb_output_files; ++i) {
        TFileStreams& streams = OutputStreams(i);
        for (unsigned j = 0; j < Foutput_files[i].Context->nb_streams; ++j) {
            auto ost = std::make_unique<TAVOutputStream>();
            ost->file_index = i;
            ost->index = static_cast<int>(j);
            ost->st = Foutput_files[i].Context->streams[j];
            ost->rec = streams.Items[j].get();
            ost->stream_copy = ost->rec->stream_copy;
            ost->pkt = NewPacket();
            ATables.ost.push_back(std::move(ost));
        }
    }
}

// Either there are no maps, or there is exactly one for each output stream; with three output
// streams, three maps are needed. Each map's stream and its sync stream must exist among the
// inputs.
void TCustomFFmpeg::CheckStreamMaps(int AOutputStreams) const
{
    const int nb_maps = static_cast<int>(Fstream_maps.size());
    if (nb_maps > 0 && nb_maps != AOutputStreams)
        throw FFmpegException("Number of stream maps must match number of output streams");
    auto validStream = [this](int AFile, int AStream) {
        return AFile >= 0 && AFile < Fnb_input_files && AStream >= 0 &&
               AStream < static_cast<int>(Finput_files[AFile].Context->nb_streams);
    };
    for (const TAVStreamMap& map : Fstream_maps) {
        if (!validStream(map.file_index, map.stream_index))
            throw FFmpegException(
                Format("Could not find input stream #%d.%d", map.file_index, map.stream_index));
        if (!validStream(map.sync_file_index, map.sync_stream_index))
            throw FFmpegException(Format("Could not find sync stream #%d.%d", map.sync_file_index,
                                         map.sync_stream_index));
    }
}

// Only files with an opening record are checked. An encrypted stream that some output uses stops
// the job. Because the discard flags are cleared by ChooseSourceStreams, this check must run after
// it.
void TCustomFFmpeg::RefuseEncryptedSources(const TTranscodeTables& ATables) const
{
    for (int i = 0; i < Fnb_input_files; ++i) {
        const TInputOpening* opening = Finput_files[i].Opening.get();
        if (!opening)
            continue;
        for (const int stream : MatroskaEncryptedStreams(Finput_files[i].Context, opening->AVName))
            if (!ATables.ist[ATables.files[i].ist_index + stream]->discard)
                throw FFmpegException(
                    AVErrorMessage(Finput_files[i].FileName, AVERROR_ENCRYPTED_STREAM),
                    AVERROR_ENCRYPTED_STREAM);
    }
}

void TCustomFFmpeg::SetupOutputStreams(TTranscodeTables& ATables)
{
    for (size_t i = 0; i < ATables.ost.size(); ++i) {
        TAVOutputStream& ost = *ATables.ost[i];
        TAVInputStream& ist = *ATables.ist[ost.source_index];
        AVCodecContext* codec = ost.rec->codec.get();
        // The input stream's metadata is added without overwriting any tag the output already has.
        ffapi::av_dict_copy(&ost.st->metadata, ist.st->metadata, AV_DICT_DONT_OVERWRITE);
        ost.st->disposition = ist.st->disposition;
        // Encoded, a cover is an ordinary picture stream: muxers take an
        // attached picture only in a still-picture codec.
        if (!ost.stream_copy)
            ost.st->disposition &= ~(AV_DISPOSITION_ATTACHED_PIC | AV_DISPOSITION_TIMED_THUMBNAILS);
        // The raw sample depth and the chroma location come from the decoder, whether the stream
        // is copied or encoded.
        codec->bits_per_raw_sample = ist.dec->bits_per_raw_sample;
        codec->chroma_sample_location = ist.dec->chroma_sample_location;
        if (ost.stream_copy)
            SetupStreamCopy(ATables, ost, ist);
        else
            SetupEncoder(ATables, static_cast<int>(i), ist);
        // The output buffer is sized for the largest video stream at width*height*6+200 bytes. For
        // 1920x1080 that is 12441800.
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO)
            Fbit_buffer_size = std::max(Fbit_buffer_size, codec->width * codec->height * 6 + 200);
    }
    // A failed allocation is turned into an engine error carrying ENOMEM.
    try {
        Fbit_buffer.assign(static_cast<size_t>(Fbit_buffer_size), 0);
    } catch (const std::bad_alloc&) {
        throw FFmpegException(Format("Cannot allocate %d bytes output buffer", Fbit_buffer_size),
                              AVERROR(ENOMEM));
    }
}

// Only encoders set for pass 1 or pass 2 get a log, and the stream's global index becomes part of
// the log's name.
void TCustomFFmpeg::OpenPassLogs(TTranscodeTables& ATables)
{
    for (size_t i = 0; i < ATables.ost.size(); ++i) {
        TAVOutputStream& ost = *ATables.ost[i];
        if (ost.encoding_needed &&
            (ost.rec->codec->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)))
            OpenPassLog(ost, static_cast<int>(i));
    }
}

void TCustomFFmpeg::OpenEncoders(TTranscodeTables& ATables)
{
    // In join mode the blocks share the first block's encoders.
    const size_t encoders =
        FJoinMode ? static_cast<size_t>(ATables.per_output) : ATables.ost.size();
    for (size_t i = 0; i < ATables.ost.size(); ++i) {
        TAVOutputStream& ost = *ATables.ost[i];
        if (!ost.encoding_needed)
            continue;
        if (i < encoders) {
            OpenEncoder(
                ATables, ost,
                Format(
                    "Error while opening encoder for output stream #%d.%d (%s) - maybe incorrect "
                    "parameters such as bit_rate, rate, width or height. Please check error log "
                    "message to find out more detail information.",
                    ost.file_index, ost.index, MediaTypeName(ost.rec->codec->codec_type).c_str()),
                false);
            // Opening the encoder fills the stream's parameters, side data and time base, and its
            // extradata is counted into the reported extra size.
            ffapi::avcodec_parameters_from_context(ost.st->codecpar, ost.enc->ctx.get());
            CopyCodedSideData(ost.st, ost.enc->ctx.get());
            ost.st->time_base = ost.enc->ctx->time_base;
            Fextra_size += ost.enc->ctx->extradata_size;
        } else
            ost.enc = ATables.ost[i % static_cast<size_t>(ATables.per_output)]->enc;
        // An audio output's sample queue opens with its first decoded
        // samples, whose format only the decoder knows.
    }
}

// Each clock starts early by the decoder's B-frame delay at the average frame rate. For example,
// has_b_frames 2 at 25 fps starts at -80000 µs. A zero rate starts at 0.
void TCustomFFmpeg::SetStartTimestamps(TTranscodeTables& ATables)
{
    for (auto& ist : ATables.ist) {
        const AVRational rate = ist->st->avg_frame_rate;
        ist->pts = rate.num != 0 && rate.den != 0
                       ? -std::llrint(ist->dec->has_b_frames * 1000000.0 / av_q2d(rate))
                       : 0;
        // Leaving next_pts unset lets TakePacketTime seed it from pts on the first packet.
        ist->next_pts = AV_NOPTS_VALUE;
        ist->is_start = true;
    }
}

// Both file indices are checked before copying. The input file's tags are added without
// overwriting those the output file already has.
void TCustomFFmpeg::CopyMetadataMaps(TTranscodeTables& ATables)
{
    for (const TAVMetaDataMap& map : Fmeta_data_maps) {
        if (map.out_file < 0 || map.out_file >= Fnb_output_files)
            FailAfterMapping(ATables, Format("Invalid output file index %d map_meta_data(%d,%d)",
                                             map.out_file, map.out_file, map.in_file));
        if (map.in_file < 0 || map.in_file >= Fnb_input_files)
            FailAfterMapping(ATables, Format("Invalid input file index %d map_meta_data(%d,%d)",
                                             map.in_file, map.out_file, map.in_file));
        ffapi::av_dict_copy(&Foutput_files[map.out_file].Context->metadata,
                            Finput_files[map.in_file].Context->metadata, AV_DICT_DONT_OVERWRITE);
    }
}

// Filters are opened after the headers, once every stream's time base is final.
void TCustomFFmpeg::OpenBitstreamFilters(TTranscodeTables& ATables)
{
    // They work on packets in the stream's final time base.
    for (auto& ost : ATables.ost)
        ost->bsfs.Open(ost->rec->BitstreamFilters, ost->st->codecpar, ost->st->time_base,
                       ost->index, FilterCodecName(ost->enc ? ost->enc->ctx.get() : nullptr),
                       [this](const std::string& AMessage) { BitstreamFilterFailed(AMessage); });
}

// With maps, output n takes the input stream named by map n, which must have the same media type.
// Without maps, a search picks the source, and the map's sync stream or the source itself becomes
// the sync stream.
void TCustomFFmpeg::ChooseSourceStreams(TTranscodeTables& ATables)
{
    const bool maps = !Fstream_maps.empty();
    for (size_t n = 0; n < ATables.ost.size(); ++n) {
        TAVOutputStream& ost = *ATables.ost[n];
        const AVMediaType type = ost.rec->codec->codec_type;
        const auto dumpAndFail = [&](const std::string& AMessage) {
            AVFormatContext* os = Foutput_files[ost.file_index].Context;
            ffapi::av_dump_format(os, ost.file_index, os->url, 1);
            throw FFmpegException(AMessage);
        };
        int chosen = -1;
        if (maps) {
            const TAVStreamMap& map = Fstream_maps[n];
            chosen = ATables.files[map.file_index].ist_index + map.stream_index;
            const AVMediaType itype = ATables.ist[chosen]->st->codecpar->codec_type;
            if (itype != type)
                dumpAndFail(Format("Codec type mismatch for mapping #%d.%d (%s) -> #%d.%d (%s)",
                                   map.file_index, map.stream_index, MediaTypeName(itype).c_str(),
                                   ost.file_index, ost.index, MediaTypeName(type).c_str()));
        } else {
            // The stream each file's parameters were taken from, else the
            // first.
            int first = -1;
            // Only streams still marked discard are candidates, so the search never gives one
            // input stream to two outputs. Streams the demuxer discards entirely, those of another
            // type, those of another file in join mode and, with a program id, those outside that
            // program are skipped.
            for (size_t k = 0; k < ATables.ist.size() && chosen < 0; ++k) {
                const TAVInputStream& ist = *ATables.ist[k];
                if (!ist.discard || ist.st->discard == AVDISCARD_ALL ||
                    ist.st->codecpar->codec_type != type)
                    continue;
                if (FJoinMode && ist.file_index != ost.file_index)
                    continue;
                if (Fopt_programid != 0) {
                    const AVFormatContext* ic = Finput_files[ist.file_index].Context;
                    bool listed = false;
                    for (unsigned p = 0; p < ic->nb_programs && !listed; ++p)
                        if (ic->programs[p]->id == Fopt_programid)
                            for (unsigned s = 0; s < ic->programs[p]->nb_stream_indexes; ++s)
                                listed = listed || ic->programs[p]->stream_index[s] ==
                                                       static_cast<unsigned>(ist.index);
                    if (!listed)
                        continue;
                }
                if (first < 0)
                    first = static_cast<int>(k);
                // The search stops at the stream the file's parameters were converted from.
                // Otherwise the first candidate found is used.
                if (ConvertedStream(Finput_files[ist.file_index].Context, type) == ist.index)
                    chosen = static_cast<int>(k);
            }
            if (chosen < 0)
                chosen = first;
            // As a last resort, and only without a program id or join mode, any stream of the type
            // that is not fully discarded is taken, even one already used. The last such stream
            // wins.
            if (chosen < 0 && Fopt_programid == 0 && !FJoinMode)
                for (size_t k = 0; k < ATables.ist.size(); ++k) {
                    const TAVInputStream& ist = *ATables.ist[k];
                    if (ist.st->codecpar->codec_type == type && ist.st->discard != AVDISCARD_ALL)
                        chosen = static_cast<int>(k);
                }
            if (chosen < 0)
                dumpAndFail(Format("Could not find input stream matching output stream #%d.%d (%s)",
                                   ost.file_index, ost.index, MediaTypeName(type).c_str()));
        }
        // Clearing discard marks the stream as used, both for the search above and for the
        // encryption check.
        ost.source_index = chosen;
        ATables.ist[chosen]->discard = false;
        ost.sync_ist = ATables
                           .ist[maps ? ATables.files[Fstream_maps[n].sync_file_index].ist_index +
                                           Fstream_maps[n].sync_stream_index
                                     : chosen]
                           .get();
        ost.show_fps = true;
    }
}

// Copied streams are never decoded, so hooks, post hooks and volume cannot apply to them and are
// refused. Any media type other than audio, video or subtitle is refused as well.
void TCustomFFmpeg::SetupStreamCopy(const TTranscodeTables& ATables, TAVOutputStream& AOst,
                                    TAVInputStream& AIst)
{
    const AVCodecParameters* in = AIst.st->codecpar;
    // The extradata plus its padding must fit in a 32-bit int.
    if (static_cast<int64_t>(in->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE > INT32_MAX)
        throw FFmpegException("icodec.extradata_size is invalid (too large)");
    AVCodecParameters* out = AOst.st->codecpar;
    const uint32_t tag = AOst.rec->codec->codec_tag;
    switch (in->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        if (OnCustomHook)
            throw FFmpegException(
                "-vcodec copy and CustomHook are incompatible (frames are not decoded)");
        if (Fusing_vhook)
            throw FFmpegException(
                "-vcodec copy and -vhook are incompatible (frames are not decoded)");
        if (ATables.post_hooks != 0)
            throw FFmpegException(
                "-vcodec copy and PostHooks are incompatible (frames are not decoded)");
        break;
    case AVMEDIA_TYPE_AUDIO:
        if (Faudio_volume != 256)
            throw FFmpegException(
                "-acodec copy and -vol are incompatible (frames are not decoded)");
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        break;
    default:
        throw FFmpegException("invalid codec_type of output stream");
    }
    if (ffapi::avcodec_parameters_copy(out, in) < 0)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    const AVOutputFormat* format = Foutput_files[AOst.file_index].Context->oformat;
    // An explicit tag is kept. Otherwise the input's tag is cleared when the output format maps
    // that tag to another codec but has a tag of its own for this codec, which leaves the choice
    // to the muxer.
    if (tag != 0)
        out->codec_tag = tag;
    else if (format->codec_tag &&
             ffapi::av_codec_get_id(format->codec_tag, in->codec_tag) != in->codec_id &&
             ffapi::av_codec_get_tag(format->codec_tag, in->codec_id) != 0)
        out->codec_tag = 0;
    switch (in->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        // The stream's aspect ratio is used when it is set, and the codec parameters' ratio
        // otherwise.
        AOst.st->sample_aspect_ratio = AIst.st->sample_aspect_ratio.num != 0
                                           ? AIst.st->sample_aspect_ratio
                                           : in->sample_aspect_ratio;
        AOst.st->avg_frame_rate = AIst.st->avg_frame_rate;
        break;
    case AVMEDIA_TYPE_AUDIO:
        // block_align is cleared for AC3, and for MP3 when it is 1.
        if ((in->codec_id == AV_CODEC_ID_MP3 && out->block_align == 1) ||
            in->codec_id == AV_CODEC_ID_AC3)
            out->block_align = 0;
        break;
    default:
        break;
    }
    // A hint: the muxer settles the stream's time base in its header.
    AOst.st->time_base = AIst.st->time_base;
}

// Audio needs nothing more here. The two flags set at the end are what the pass logs, encoders,
// decoders and OutputPacket read.
void TCustomFFmpeg::SetupEncoder(TTranscodeTables& ATables, int AIndex, TAVInputStream& AIst)
{
    TAVOutputStream& ost = *ATables.ost[AIndex];
    AVCodecContext* codec = ost.rec->codec.get();
    switch (codec->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        break;
    case AVMEDIA_TYPE_VIDEO:
        SetupVideoEncoder(ost, AIst);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        // Encoders open only with a time base; subtitle times are microseconds.
        if (codec->time_base.num <= 0 || codec->time_base.den <= 0)
            codec->time_base = AV_TIME_BASE_Q;
        // A subtitle encoder without a size takes the decoder's size.
        if (codec->width == 0 && codec->height == 0) {
            codec->width = AIst.dec->width;
            codec->height = AIst.dec->height;
        }
        break;
    default:
        throw FFmpegException("invalid codec_type of output stream");
    }
    ost.encoding_needed = true;
    AIst.decoding_needed = true;
}

void TCustomFFmpeg::SetupVideoEncoder(TAVOutputStream& AOst, const TAVInputStream& AIst)
{
    // The configured pixel format must be known, and the decoded picture must not exceed the size
    // limit.
    if (AOst.rec->codec->pix_fmt == AV_PIX_FMT_NONE)
        throw FFmpegException("Video pixel format is unknown, stream cannot be encoded");
    // No picture of a larger size is decoded, and a scaler made for one
    // (a million pixels wide, which a picture's own header may claim)
    // takes seconds that no stop cuts short.
    if (PictureTooLarge(AIst.dec->width, AIst.dec->height))
        throw FFmpegException(
            AVErrorMessage(Finput_files[AIst.file_index].FileName, AVERROR_PICTURE_TOO_LARGE),
            AVERROR_PICTURE_TOO_LARGE);
    // Pictures reach the output upright, as the input stream hands them on;
    // nothing in the output turns them again.
    ffapi::av_dict_set(&AOst.st->metadata, "rotate", nullptr, 0);
    // A sws_flags entry among the scaler options overrides the member. The result is kept in
    // Fsws_flags, so later streams start from it.
    int64_t flags = Fsws_flags;
    GetFFOptionInt(FOptions, ocScaler, "sws_flags", flags);
    Fsws_flags = static_cast<uint32_t>(flags);
    TVideoStageOptions options;
    options.Bands = {Fframe_topBand, Fframe_bottomBand, Fframe_leftBand, Fframe_rightBand};
    options.UseFilters = FEnableFilter;
    options.Filters = Fvfilters;
    options.SwsFlags = static_cast<int>(Fsws_flags);
    if (FEnableFilter)
        SetLastErr({});
    AOst.video = std::make_unique<TVideoOutputStage>();
    // The stage is opened with the picture description the opening stated for this input and with
    // the encoder configuration.
    AOst.video->Open(AIst.picture, *AOst.rec->codec, options);
}

// The log is named base-index.log. Any directory part of the prefix is stripped, so the name stays
// inside the chosen folder, for example folder/ffmpeg2pass-0.log.
void TCustomFFmpeg::OpenPassLog(TAVOutputStream& AOst, int AIndex)
{
    std::string base = Fpass_logfilename_prefix.empty() ? "ffmpeg2pass" : Fpass_logfilename_prefix;
    base = std::filesystem::path(base).filename().string();
    std::string folder;
    // An explicit folder goes through PrivateFolder. A prefix alone uses the pass-log root. With
    // neither, one task folder is created on first need and shared by every stream of this object.
    if (!Fpass_log_folder.empty())
        folder = PrivateFolder(Fpass_log_folder);
    else if (!Fpass_logfilename_prefix.empty())
        folder = PassLogRoot();
    else {
        if (FPassLogFolder.empty())
            FPassLogFolder = NewPrivateFolder(PassLogRoot(), "task-");
        folder = FPassLogFolder;
    }
    std::string name = Format("%s/%s-%d.log", folder.c_str(), base.c_str(), AIndex);
    // The name is capped at 1023 characters.
    if (name.size() > 1023)
        name.resize(1023);
    AVCodecContext* codec = AOst.rec->codec.get();
    if (codec->flags & AV_CODEC_FLAG_PASS1) {
        // A fresh file of our own: an earlier log is replaced, never followed.
        int fd = -1;
        if (!folder.empty()) {
            // The old file is removed, then created with O_EXCL and O_NOFOLLOW and mode 0600, so
            // nothing already at that name, including a link, is written through. An empty folder
            // leaves fd at -1, and the call throws.
            unlink(name.c_str());
            fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        }
        FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!f) {
            if (fd >= 0)
                close(fd);
            throw FFmpegException(
                Format("Cannot write log file %s for pass-1 encoding", name.c_str()));
        }
        AOst.logfile.reset(f);
        return;
    }
    // The open only checks that the log exists and is not a link, and it is closed at once.
    // ReadWholeFile then reads the file by name.
    const int fd = folder.empty() ? -1 : open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    TAVBuffer buffer;
    int size = 0;
    const int ret = fd >= 0 ? ReadWholeFile(name, buffer, size) : -1;
    if (ret == AVERROR(ENOMEM))
        throw FFmpegException(
            Format(
                "Could not allocate file buffer: Error reading log file \"%s\" for pass-2 encoding",
                name.c_str()),
            ret);
    if (ret < 0)
        throw FFmpegException(Format(
            "Cannot read file: Error reading log file \"%s\" for pass-2 encoding", name.c_str()));
    // Any earlier statistics buffer is freed before the one just read becomes the configuration's
    // stats_in.
    ffapi::av_freep(&codec->stats_in);
    codec->stats_in = reinterpret_cast<char*>(buffer.release());
}

// Every call builds a new context from the configuration, which is never opened itself. A codec
// set in the output codec slot of this stream's position wins over a lookup by id.
// ANotFoundIsUnsupported chooses a plain throw over FailAfterMapping, which logs the mapping
// first.
void TCustomFFmpeg::OpenEncoder(TTranscodeTables& ATables, TAVOutputStream& AOst,
                                const std::string& AOpenFailure, bool ANotFoundIsUnsupported)
{
    AVCodecContext* config = AOst.rec->codec.get();
    size_t slot = 0;
    for (size_t i = 0; i < ATables.ost.size(); ++i)
        if (ATables.ost[i].get() == &AOst)
            slot = i;
    const AVCodec* codec =
        slot < Foutput_codecs.size() && Foutput_codecs[slot]
            ? Foutput_codecs[slot]
            : ffapi::avcodec_find_encoder(AOst.codec_id != AV_CODEC_ID_NONE ? AOst.codec_id
                                                                            : config->codec_id);
    const std::string typeName = MediaTypeName(config->codec_type);
    if (!codec) {
        if (ANotFoundIsUnsupported)
            throw FFmpegException(Format("Unsupported codec for output stream #%d.%d (%s)",
                                         AOst.file_index, AOst.index, typeName.c_str()),
                                  AVERROR_ENCODER_NOT_FOUND);
        const std::string message =
            Format("Encoder (codec id %d) not found for output stream #%d.%d (%s)",
                   config->codec_id, AOst.file_index, AOst.index, typeName.c_str());
        FailAfterMapping(ATables, message, AVERROR_ENCODER_NOT_FOUND);
    }
    // The context is shared so that the close callback registered below can hold it.
    std::shared_ptr<AVCodecContext> ctx(ffapi::avcodec_alloc_context3(codec),
                                        TFreeByAddress<ffapi::avcodec_free_context>());
    if (!ctx)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    CopyEncoderConfiguration(ctx.get(), config);
    ctx->codec_id = codec->id;
    // Opened anew in join mode, it keeps the count it started with.
    if (ctx->thread_count == 0)
        SetCodecThreads(*ctx, codec, true, ATables.codec_threads);
    // The pass-2 statistics belong to the configuration, which outlives every
    // encoder made from it.
    ctx->stats_in = config->stats_in;
    TAVDictionaryOwner options;
    ffapi::av_dict_copy(&options.Dict, AOst.rec->Options.Dict, 0);
    bool opened = false;
    {
        // The codec_id change, the open and the registration in the encoder list all happen under
        // the global codec lock.
        std::lock_guard lock(GlobalCodecLock());
        AOst.codec_id = codec->id;
        if (ffapi::avcodec_open2(ctx.get(), codec, &options.Dict) >= 0) {
            opened = true;
            AddCodecItem(FEncoderList, ctx.get(), [ctx] {
                ctx->stats_in = nullptr;
                ffapi::avcodec_close(ctx.get());
            });
        }
    }
    if (!opened) {
        ctx->stats_in = nullptr;
        if (ANotFoundIsUnsupported)
            throw FFmpegException(AOpenFailure, AVERROR_ENCODER_NOT_OPENED);
        FailAfterMapping(ATables, AOpenFailure, AVERROR_ENCODER_NOT_OPENED);
    }
    // In join mode several output streams hold the same TEncoder, so replacing ctx here reopens
    // the encoder for all of them.
    if (!AOst.enc)
        AOst.enc = std::make_shared<TEncoder>();
    AOst.enc->ctx = std::move(ctx);
    AOst.enc->drained = false;
}

// The context is taken out of the encoder list under the same lock that added it, and stats_in is
// cleared before the context is released.
void TCustomFFmpeg::CloseEncoder(TAVOutputStream& AOst)
{
    std::lock_guard lock(GlobalCodecLock());
    RemoveCodecItem(FEncoderList, AOst.enc->ctx.get());
    // The pass-2 statistics belong to the configuration.
    AOst.enc->ctx->stats_in = nullptr;
    AOst.enc->ctx.reset();
}

// Only streams that are decoded are opened. The context belongs to the input's stream record, and
// its close is registered in the decoder list.
void TCustomFFmpeg::OpenDecoders(TTranscodeTables& ATables)
{
    int position = 0;  // decoders chosen by name skip data streams
    for (auto& holder : ATables.ist) {
        TAVInputStream& ist = *holder;
        const AVMediaType type = ist.st->codecpar->codec_type;
        // Data streams have no slot. For streams of types video, data and audio, the slots are 0,
        // -1 and 1, counted across all files.
        const int slot = type == AVMEDIA_TYPE_DATA ? -1 : position++;
        if (!ist.decoding_needed)
            continue;
        const AVCodec* codec =
            slot >= 0 && static_cast<size_t>(slot) < Finput_codecs.size() && Finput_codecs[slot]
                ? Finput_codecs[slot]
                : ffapi::avcodec_find_decoder(ist.dec->codec_id);
        const std::string typeName = MediaTypeName(type);
        if (!codec)
            FailAfterMapping(ATables,
                             Format("Decoder (codec id %d) not found for input stream #%d.%d (%s)",
                                    ist.dec->codec_id, ist.file_index, ist.index, typeName.c_str()),
                             AVERROR_DECODER_NOT_FOUND);
        if (ist.dec->thread_count == 0)
            SetCodecThreads(*ist.dec, codec, false, ATables.codec_threads);
        TAVDictionaryOwner options;
        ffapi::av_dict_copy(&options.Dict,
                            InputStreams(ist.file_index).Items[ist.index]->Options.Dict, 0);
        bool opened = false;
        {
            std::lock_guard lock(GlobalCodecLock());
            if (ffapi::avcodec_open2(ist.dec, codec, &options.Dict) >= 0) {
                opened = true;
                AVCodecContext* dec = ist.dec;
                AddCodecItem(FDecoderList, dec, [dec] { ffapi::avcodec_close(dec); });
            }
        }
        if (!opened)
            FailAfterMapping(ATables,
                             Format("Error while opening decoder for input stream #%d.%d (%s)",
                                    ist.file_index, ist.index, typeName.c_str()),
                             AVERROR_DECODER_NOT_OPENED);
    }
}

void TCustomFFmpeg::CopyChapters()
{
    // Joined inputs: only the first input's chapters, placed as they are; the
    // later ones would land at times their packets no longer have.
    const int inputs = FJoinMode ? std::min(Fnb_input_files, 1) : Fnb_input_files;
    const int outputs = FJoinMode ? std::min(Fnb_output_files, 1) : Fnb_output_files;
    for (int f = 0; f < inputs; ++f) {
        const AVFormatContext* is = Finput_files[f].Context;
        for (int o = 0; o < outputs; ++o) {
            AVFormatContext* os = Foutput_files[o].Context;
            for (unsigned c = 0; c < is->nb_chapters; ++c) {
                const AVChapter* in = is->chapters[c];
                // ts_off is the start time less the file's offset, in the chapter's time base. For
                // example, a 10 s start in a 1/1000 time base gives 10000, so a chapter from 5000
                // to 15000 becomes 0 to 5000.
                const int64_t ts_off = ffapi::av_rescale_q(Fstart_time - Finput_files_ts_offset[f],
                                                           AV_TIME_BASE_Q, in->time_base);
                const bool limited = Frecording_time != INT64_MAX;
                const int64_t rt =
                    limited ? ffapi::av_rescale_q(Frecording_time, AV_TIME_BASE_Q, in->time_base)
                            : INT64_MAX;
                // Chapters that end before the start are skipped. The loop stops at the first
                // chapter that begins after the recording window.
                if (in->end < ts_off)
                    continue;
                if (limited && in->start > rt + ts_off)
                    break;
                auto* out = static_cast<AVChapter*>(ffapi::av_mallocz(sizeof(AVChapter)));
                if (!out)
                    throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
                out->id = in->id;
                out->time_base = in->time_base;
                // The start is held at 0 and the end at the recording limit; without a limit, rt
                // is INT64_MAX.
                out->start = std::max<int64_t>(0, in->start - ts_off);
                out->end = std::min(rt, in->end - ts_off);
                ffapi::av_dict_copy(&out->metadata, in->metadata, 0);
                // The array grows by one entry. If that fails, the new chapter is freed before the
                // throw and os->chapters stays as it was.
                void* grown =
                    ffapi::av_realloc_array(os->chapters, os->nb_chapters + 1, sizeof(AVChapter*));
                if (!grown) {
                    ffapi::av_dict_free(&out->metadata);
                    ffapi::av_free(out);
                    throw FFmpegException("av_realloc fail", AVERROR(ENOMEM));
                }
                os->chapters = static_cast<AVChapter**>(grown);
                os->chapters[os->nb_chapters++] = out;
            }
        }
    }
}

void TCustomFFmpeg::WriteHeaders(TTranscodeTables& ATables)
{
    // Join mode writes only the first file's header.
    const int count = FJoinMode ? 1 : Fnb_output_files;
    bool allRtp = true;
    for (int k = 0; k < count; ++k) {
        AVFormatContext* os = Foutput_files[k].Context;
        if (OpenOutputIO(k) < 0)
            throw FFmpegException(FLastErrMsg, FLastErrCode);
        TAVDictionaryOwner options;
        ffapi::av_dict_copy(&options.Dict, OutputStreams(k).Options.Dict, 0);
        const int written = ffapi::avformat_write_header(os, &options.Dict);
        // A write that failed (a full disk) says so, not the codecs.
        if (os->pb && os->pb->error < 0)
            FailAfterMapping(
                ATables,
                WriteErrorMessage(Format("Could not write header for output file #%d", k),
                                  os->pb->error),
                os->pb->error);
        if (written < 0)
            FailAfterMapping(
                ATables,
                Format("Could not write header for output file #%d (incorrect codec parameters ?)",
                       k));
        allRtp = allRtp && std::strcmp(os->oformat->name, "rtp") == 0;
    }
    // Encoder delays are set only after every header is written, with each file's context looked
    // up by index.
    SetUncarriedEncoderDelays(ATables, [this](int AFile) -> const AVFormatContext& {
        return *Foutput_files[AFile].Context;
    });
    // An SDP is logged only when every written file uses the rtp format.
    if (allRtp) {
        std::vector<AVFormatContext*> contexts;
        for (int k = 0; k < count; ++k)
            contexts.push_back(Foutput_files[k].Context);
        char sdp[2048] = {};
        ffapi::av_sdp_create(contexts.data(), static_cast<int>(contexts.size()), sdp, sizeof sdp);
        std::string text(sdp);
        // Trailing whitespace is trimmed from the SDP text before it is logged.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        GetFFLogger().Log(this, llInfo, "SDP:\r\n" + text);
    }
}

void TCustomFFmpeg::DumpAndLogMapping(TTranscodeTables& ATables)
{
    // Files are always dumped; the mapping is logged only at verbose 0 or above. In join mode only
    // the first file is dumped, and every output shows file index 0.
    const int count = FJoinMode ? std::min(Fnb_output_files, 1) : Fnb_output_files;
    for (int i = 0; i < count; ++i) {
        AVFormatContext* os = Foutput_files[i].Context;
        // The file's own name: the context's may be that of a new file on its way.
        const std::string& name = Foutput_files[i].FileName;
        ffapi::av_dump_format(os, i, name.empty() ? os->url : name.c_str(), 1);
    }
    if (Fverbose < 0)
        return;
    GetFFLogger().Log(this, llVerbose, "Stream mapping:");
    for (const auto& ost : ATables.ost) {
        const TAVInputStream& ist = *ATables.ist[ost->source_index];
        const std::string typeName = MediaTypeName(ost->rec->codec->codec_type);
        GetFFLogger().Log(this, llVerbose,
                          Format("  Stream #%d.%d -> #%d.%d (%s)", ist.file_index, ist.index,
                                 FJoinMode ? 0 : ost->file_index, ost->index, typeName.c_str()));
        // The sync stream is shown only when it differs from the source.
        if (ost->sync_ist != &ist) {
            const TAVInputStream& sync = *ost->sync_ist;
            GetFFLogger().Log(
                this, llVerbose,
                Format(" [sync #%d.%d (%s)]", sync.file_index, sync.index, typeName.c_str()));
        }
    }
}

// The mapping is dumped and logged before the error. This never returns; it always throws with the
// given message and code.
void TCustomFFmpeg::FailAfterMapping(TTranscodeTables& ATables, const std::string& AMessage,
                                     int ACode)
{
    DumpAndLogMapping(ATables);
    GetFFLogger().Log(this, llError, AMessage);
    throw FFmpegException(AMessage, ACode);
}
