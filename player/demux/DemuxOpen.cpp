#include "player/demux/DemuxOpen.h"

#include <algorithm>
#include <string>

#include "engine/common/ChainedOgg.h"
#include "engine/common/ErrorCodes.h"
#include "engine/common/EstimatedDuration.h"
#include "engine/common/FFUtils.h"
#include "engine/common/MediaOwners.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/PlayedStreamsStart.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Format.h"
#include "player/PlaybackOwner.h"
#include "player/demux/EncryptedStreams.h"
#include "player/demux/StreamDecoder.h"
#include "player/demux/StreamStart.h"
#include "player/demux/StreamTimeLines.h"

namespace {

// Makes a blocked read give up once the playback is being closed.
int DemuxInterruptCallback(void* AOpaque)
{
    return static_cast<PVideoState>(AOpaque)->abort_request == 1 ? 1 : 0;
}

// A picture stream whose size the library left at 0x0 gave it no picture
// (an MPEG-2 stream that holds none, a cover that does not decode): it has
// nothing to show, and the file plays as sound alone.
bool Playable(const AVStream& AStream)
{
    const AVCodecParameters& par = *AStream.codecpar;
    return par.codec_type != AVMEDIA_TYPE_VIDEO || (par.width > 0 && par.height > 0);
}

// Chooses at most one stream per type: the wanted one of its type, else the
// one FFmpeg rates best, passing over a picture stream with nothing to show
// for the next that has. Returns the index or -1.
int ChooseStream(AVFormatContext* AContext, AVMediaType AType, int AWanted)
{
    if (AWanted < 0) {
        const int best = ffapi::av_find_best_stream(AContext, AType, -1, -1, nullptr, 0);
        if (best < 0 || Playable(*AContext->streams[best]))
            return best >= 0 ? best : -1;
        for (unsigned i = 0; i < AContext->nb_streams; ++i)
            if (AContext->streams[i]->codecpar->codec_type == AType &&
                Playable(*AContext->streams[i]))
                return static_cast<int>(i);
        return -1;
    }
    int seen = 0;
    for (unsigned i = 0; i < AContext->nb_streams; ++i)
        if (AContext->streams[i]->codecpar->codec_type == AType && seen++ == AWanted)
            return Playable(*AContext->streams[i]) ? static_cast<int>(i) : -1;
    return -1;
}

// Playback begins at the owner's start time, when one is set (the packets
// read ahead at the open go).
void SeekToStartTime(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName,
                     TReadAhead& AReadAhead)
{
    const int64_t start = APlayer->Fstart_time;
    if (start == AV_NOPTS_VALUE)
        return;
    ClearReadAhead(AReadAhead);
    const int64_t target = start + AState->StartTime;
    if (SeekOnTimeLine(AState, target, INT64_MIN, INT64_MAX, 0) < 0)
        APlayer->ReportError(Format("%s: could not seek to position %0.3f", AName.c_str(),
                                    static_cast<double>(target) / 1000000),
                             false);
}

// The demuxer options for raw pictures of a size and format given here; true
// when any was given.
bool SetRawPictureOptions(const TPlaybackOwner* APlayer, TAVDictionaryOwner& AOptions)
{
    const bool size = APlayer->Fframe_width > 0 && APlayer->Fframe_height > 0;
    if (size)
        ffapi::av_dict_set(&AOptions.Dict, "video_size",
                           Format("%dx%d", APlayer->Fframe_width, APlayer->Fframe_height).c_str(),
                           0);
    if (APlayer->Fframe_pix_fmt >= 0)
        ffapi::av_dict_set_int(&AOptions.Dict, "pixel_format", APlayer->Fframe_pix_fmt, 0);
    return size || APlayer->Fframe_pix_fmt >= 0;
}

// Opens the file and reads its stream information into AState->ic. 0 when
// opened, -1 with the reason reported.
int OpenWithStreamInfo(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName,
                       const std::string& AAVName)
{
    TAVDictionaryOwner options;
    const bool rawPictures = SetRawPictureOptions(APlayer, options);
    // On failure the opener frees the context and clears the pointer.
    AVFormatContext* ic = nullptr;
    const AVIOInterruptCB interrupt{DemuxInterruptCallback, AState};
    const int err = OpenAVInput(&ic, AAVName, AState->iformat, &options.Dict, &interrupt);
    if (err < 0) {
        APlayer->ReportError(AVErrorMessage(AName, err), true);
        return -1;
    }
    AState->ic = ic;
    if (APlayer->Fgenpts)
        ic->flags |= AVFMT_FLAG_GENPTS;

    if (const int tooLarge = CheckPictureSizes(ic); tooLarge < 0) {
        APlayer->ReportError(AVErrorMessage(AName, tooLarge), true);
        return -1;
    }
    if (FindStreamInfo(ic) < 0) {
        APlayer->ReportError(Format("%s: could not find codec parameters", AName.c_str()), true);
        return -1;
    }
    // A duration the library only guessed from a bit rate is measured, as
    // the prober does; closing the playback ends the measuring. Raw pictures
    // of a size and format given here are not: a second opening lacks them,
    // and their rate is constant.
    if (!rawPictures)
        MeasureEstimatedDuration(ic, AAVName, &interrupt);
    AState->Sound.audio_chained = MeasureChainedOggDuration(ic, AAVName, &interrupt);
    EndInputOpening(ic);
    if (ic->pb)
        ic->pb->eof_reached = 0;
    if (APlayer->Fseek_by_bytes < 0)
        APlayer->Fseek_by_bytes = (ic->iformat->flags & AVFMT_TS_DISCONT) ? 1 : 0;
    return 0;
}

// What the playback keeps of the opened file: its kind, start and length.
void TakeInputFacts(PVideoState AState)
{
    const AVFormatContext* ic = AState->ic;
    // Single pictures open through the "*_pipe" demuxers as well as "image2".
    const std::string format = ic->iformat->name;
    AState->IsImage2 = format == "image2" ||
                       (format.size() > 5 && format.compare(format.size() - 5, 5, "_pipe") == 0);
    // No capture devices are opened here.
    AState->IsDevice = 0;
    AState->StartTime = PlayedStreamsStart(ic);
    // The file's end stays where it was.
    const int64_t fileStart = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    AState->Duration = ic->duration != AV_NOPTS_VALUE
                           ? std::max<int64_t>(0, ic->duration - (AState->StartTime - fileStart))
                           : -1;
    // Until the first picture or sound, the clocks stand at the time line's start.
    AState->video_current_pts = AState->StartTime / 1000000.0;
    AState->Sound.audio_clock = AState->StartTime / 1000000.0;
}

// Opens the decoders of one sound, one picture and one subtitle stream. 0
// when sound or pictures can play, -1 with the reason reported.
int OpenChosenStreams(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName)
{
    AVFormatContext* ic = AState->ic;
    AState->stream_ctx.resize(ic->nb_streams);
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        ic->streams[i]->discard = AVDISCARD_ALL;
    const int audio =
        APlayer->Faudio_disable
            ? -1
            : ChooseStream(ic, AVMEDIA_TYPE_AUDIO, APlayer->wanted_stream(AVMEDIA_TYPE_AUDIO));
    const int video =
        APlayer->Fvideo_disable
            ? -1
            : ChooseStream(ic, AVMEDIA_TYPE_VIDEO, APlayer->wanted_stream(AVMEDIA_TYPE_VIDEO));
    const int subtitle = APlayer->Fvideo_disable
                             ? -1
                             : ChooseStream(ic, AVMEDIA_TYPE_SUBTITLE,
                                            APlayer->wanted_stream(AVMEDIA_TYPE_SUBTITLE));

    if (audio >= 0)
        OpenStreamDecoder(AState, audio);
    const int ret = video >= 0 ? OpenStreamDecoder(AState, video) : -1;
    if (ret < 0 && !APlayer->Fdisplay_disable)
        AState->show_audio = saRDFT;
    if (subtitle >= 0)
        OpenStreamDecoder(AState, subtitle);

    if (AState->video_stream < 0 && AState->audio_stream < 0) {
        APlayer->ReportError(Format("%s: could not open codecs, no stream to play.", AName.c_str()),
                             true);
        return -1;
    }
    return 0;
}

}  // namespace

int OpenInput(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName,
              TReadAhead& AReadAhead)
{
    // A name too long to hand over whole is refused, never cut.
    const std::optional<std::string> avName = ToAVFileName(AName);
    if (!avName) {
        APlayer->ReportError(AVErrorMessage(AName, AVERROR(ENAMETOOLONG)), true);
        return -1;
    }
    if (OpenWithStreamInfo(AState, APlayer, AName, *avName) < 0)
        return -1;
    TakeInputFacts(AState);
    if (OpenChosenStreams(AState, APlayer, AName) < 0)
        return -1;
    if (PlayedStreamEncrypted(AState, *avName, AReadAhead)) {
        APlayer->ReportError(AVErrorMessage(AName, AVERROR_ENCRYPTED_STREAM), true);
        return -1;
    }
    // Sound and pictures stamped far apart share one time line from here.
    JoinStreamTimeLines(AState, AReadAhead);
    SeekToStartTime(AState, APlayer, AName, AReadAhead);
    return 0;
}
