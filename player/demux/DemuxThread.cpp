#include "player/demux/DemuxThread.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "engine/common/EstimatedDuration.h"
#include "engine/common/FFUtils.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SDLApi.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/PlaybackSession.h"
#include "player/PlayerCore.h"
#include "player/control/PauseWake.h"
#include "player/demux/SeekLanding.h"
#include "player/demux/StreamDecoder.h"
#include "player/demux/StreamSwitch.h"
#include "player/demux/StreamTimeLines.h"
#include "player/demux/TrackRewind.h"
#include "player/display/PlayerSDL.h"
#include "player/video/SeekPictureEvent.h"

namespace {

// Queue limits of the read loop.
constexpr int32_t MaxQueueSize = 15 * 1024 * 1024;
constexpr int32_t MinAudioQueueSize = 20 * 16 * 1024;
constexpr int32_t MinFrames = 5;

void Sleep(int AMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

// Nothing to read for now (full queues, or the end of the input): a short
// sleep while playing; paused, until something changes (ASeen: the wake
// count read at the top of the pass).
void WaitForRoom(PVideoState AState, uint64_t ASeen)
{
    if (AState->paused != 0)
        WaitForPauseWake(AState, ASeen);
    else
        Sleep(10);
}

// Makes a blocked read give up once the playback is being closed.
int DemuxInterruptCallback(void* AOpaque)
{
    return static_cast<PVideoState>(AOpaque)->abort_request == 1 ? 1 : 0;
}

void SendPacket(PVideoState AState, AVPacket* APacket)
{
    TPacketQueue* queue = nullptr;
    if (APacket->stream_index == AState->audio_stream)
        queue = &AState->audioq;
    else if (APacket->stream_index == AState->video_stream)
        queue = &AState->videoq;
    else if (APacket->stream_index == AState->subtitle_stream)
        queue = &AState->subtitleq;
    if (!queue || PacketQueuePut(*queue, APacket, &AState->Owner->Fflush_pkt) < 0)
        ffapi::av_packet_unref(APacket);
}

// Chooses at most one stream per type: the wanted one of its type, else the
// one FFmpeg rates best. Returns the index or -1.
int ChooseStream(AVFormatContext* AContext, AVMediaType AType, int AWanted)
{
    if (AWanted < 0) {
        const int best = ffapi::av_find_best_stream(AContext, AType, -1, -1, nullptr, 0);
        return best >= 0 ? best : -1;
    }
    int seen = 0;
    for (unsigned i = 0; i < AContext->nb_streams; ++i)
        if (AContext->streams[i]->codecpar->codec_type == AType && seen++ == AWanted)
            return static_cast<int>(i);
    return -1;
}

// Playback begins at the owner's start time, when one is set.
void SeekToStartTime(PVideoState AState, TPlayerCore* APlayer, const std::string& AName)
{
    const int64_t start = APlayer->Fstart_time;
    if (start == AV_NOPTS_VALUE)
        return;
    AVFormatContext* ic = AState->ic;
    int64_t target = start;
    if (ic->start_time != AV_NOPTS_VALUE)
        target += ic->start_time;
    int err = SeekApartStreams(AState, target, INT64_MIN, INT64_MAX, 0);
    if (err < 0)
        err = ffapi::avformat_seek_file(ic, -1, INT64_MIN, target, INT64_MAX, 0);
    if (err < 0)
        APlayer->ReportError(Format("%s: could not seek to position %0.3f", AName.c_str(),
                                    static_cast<double>(target) / 1000000),
                             false);
}

// The demuxer options for raw pictures of a size and format given here; true
// when any was given.
bool SetRawPictureOptions(const TPlayerCore* APlayer, TAVDictionaryOwner& AOptions)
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
int OpenWithStreamInfo(PVideoState AState, TPlayerCore* APlayer, const std::string& AName,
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
    AState->StartTime = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    AState->Duration = ic->duration != AV_NOPTS_VALUE ? ic->duration : -1;
    // Until the first picture or sound, the clocks stand at the file's start.
    AState->video_current_pts = AState->StartTime / 1000000.0;
    AState->audio_clock = AState->StartTime / 1000000.0;
}

// Opens the decoders of one sound, one picture and one subtitle stream. 0
// when sound or pictures can play, -1 with the reason reported.
int OpenChosenStreams(PVideoState AState, TPlayerCore* APlayer, const std::string& AName)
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

// Opens the input and the streams. 0 when opened, -1 when the thread fails
// (the reason is in the player's LastErrMsg then).
int OpenInput(PVideoState AState, TPlayerCore* APlayer, const std::string& AName)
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
    // Sound and pictures stamped far apart share one time line from here.
    JoinStreamTimeLines(AState);
    SeekToStartTime(AState, APlayer, AName);
    return 0;
}

// How a seek request is carried out.
struct TSeekPlan {
    int64_t Target = 0;
    bool ByBytes = false;
    // Pictures that go on through the file: not a cover picture, which
    // comes once, at the start.
    bool Pictures = false;
    // Streams stamped apart are played from the target on: the pictures of
    // the late stream lie wherever the first stream positions the input.
    bool Apart = false;
    // With pictures, an exact place (any frame) is reached from the key
    // frame before it: the decoder cannot start anywhere else.
    bool Exact = false;
    int Flags = 0;
    // A forward seek never lands at or before where it started, a backward
    // one never at or after.
    int64_t Lowest = INT64_MIN;
    int64_t Highest = INT64_MAX;
    // A seek in time lands at or before its target when it can: first
    // within the window's part up to the target (a seek to the start, whose
    // window lies past the target, without the window).
    int64_t Floor = INT64_MIN;
};

TSeekPlan PlanSeek(PVideoState AState)
{
    TSeekPlan plan;
    plan.Target = AState->seek_pos;
    const int64_t rel = AState->seek_rel;
    plan.ByBytes = (AState->seek_flags & AVSEEK_FLAG_BYTE) != 0;
    const AVStream* pictureStream = AState->video_st;
    plan.Pictures = pictureStream && !(pictureStream->disposition & AV_DISPOSITION_ATTACHED_PIC);
    plan.Apart = !plan.ByBytes && StreamsStampedApart(AState);
    plan.Exact = !plan.ByBytes && plan.Pictures &&
                 ((AState->seek_flags & AVSEEK_FLAG_ANY) != 0 || plan.Apart);
    plan.Flags = plan.Exact ? AState->seek_flags & ~AVSEEK_FLAG_ANY : AState->seek_flags;
    plan.Lowest = rel > 0 ? plan.Target - rel + 2 : INT64_MIN;
    plan.Highest = rel < 0 ? plan.Target - rel - 2 : INT64_MAX;
    plan.Floor = plan.Lowest <= plan.Target ? plan.Lowest : INT64_MIN;
    return plan;
}

// Positions the input by the plan, trying the narrower ways first; the
// result of the last way tried.
int SeekInput(PVideoState AState, const TSeekPlan& APlan)
{
    AVFormatContext* ic = AState->ic;
    const int64_t target = APlan.Target;
    int err = APlan.Apart
                  ? SeekApartStreams(AState, target, APlan.Lowest, APlan.Highest, APlan.Flags)
                  : -1;
    if (err < 0 && !APlan.ByBytes)
        err = ffapi::avformat_seek_file(ic, -1, APlan.Floor, target,
                                        std::min(APlan.Highest, target), APlan.Flags);
    if (err < 0)
        err = ffapi::avformat_seek_file(ic, -1, APlan.Lowest, target, APlan.Highest, APlan.Flags);
    if (err < 0)
        err = ffapi::av_seek_frame(ic, -1, target, APlan.Flags);
    if (err < 0)
        err = ffapi::av_seek_frame(ic, -1, target, APlan.Flags ^ AVSEEK_FLAG_BACKWARD);
    return err;
}

// After a seek that succeeded, each open stream's queue starts afresh with
// the flush packet.
void RestartQueues(PVideoState AState, const TSeekPlan& APlan, TSeekLanding& ALanding)
{
    AVPacket* flush = &AState->Owner->Fflush_pkt;
    if (AState->audio_stream >= 0) {
        // Sound is played from the packet that holds the place: each of its
        // packets is a key frame (a demuxer may land a page early). The
        // clock tells the place at once.
        if (APlan.Exact || (!APlan.ByBytes && !APlan.Pictures)) {
            ALanding.AudioSkipUntil = APlan.Target;
            AState->audio_seek_clock = APlan.Target;
        }
        PacketQueueFlush(AState->audioq);
        PacketQueuePut(AState->audioq, flush, flush);
    }
    if (AState->subtitle_stream >= 0) {
        PacketQueueFlush(AState->subtitleq);
        PacketQueuePut(AState->subtitleq, flush, flush);
    }
    if (AState->video_stream >= 0) {
        PacketQueueFlush(AState->videoq);
        // No picture of the old position is left to be taken: from here
        // only pictures after the flush count for a waiting seek.
        ExpectSeekPicture(AState);
        AState->seek_exact_target = APlan.Exact ? APlan.Target : AV_NOPTS_VALUE;
        PacketQueuePut(AState->videoq, flush, flush);
    }
}

// The seek request answered, whether it succeeded or not.
void EndSeekRequest(PVideoState AState, TPlayerCore* APlayer)
{
    AState->ErrorEOF = 0;
    AState->ReachEOF = 0;
    // A new stretch of the input, with an end of its own.
    ++AState->seek_serial;
    AState->seek_req = 0;
    AState->seek_done = 1;
    WakePausedThreads(AState);
    // The first picture after the seek starts the external clock anew.
    AState->external_clock_time = 0;
    // Without pictures the seek is over here: CurrentPTS tells its place
    // before a caller waiting for it goes on.
    if (AState->video_stream < 0)
        APlayer->UpdateCurrentPTS(AState);
    APlayer->FSeekEvent.SetEvent();
    // With video the video decode thread ends the seek at its next picture.
    if (AState->video_stream < 0)
        APlayer->FSeeking = false;
}

// Carries out the pending seek request; the queues of the open streams
// start afresh with the flush packet when it succeeds.
void CarryOutSeek(PVideoState AState, TPlayerCore* APlayer, const std::string& AName,
                  TSeekLanding& ALanding)
{
    const TSeekPlan plan = PlanSeek(AState);
    const int err = SeekInput(AState, plan);
    ClearReadAhead(ALanding);
    ALanding.AudioSkipUntil = AV_NOPTS_VALUE;
    if (err >= 0 && !plan.ByBytes && plan.Pictures && !plan.Apart)
        SettleOnKeyFrame(AState, ALanding, plan.Target, plan.Floor, plan.Flags);
    if (err >= 0) {
        RestartQueues(AState, plan, ALanding);
    } else {
        APlayer->ReportError(Format("%s: error while seeking", AName.c_str()), false);
        if (AState->video_stream >= 0)
            APlayer->FPictEvent.SetEvent();
    }
    EndSeekRequest(AState, APlayer);
}

// Answers a seek that can no longer be carried out (the input failed), so
// that a caller waiting for it goes on.
void RefuseSeek(PVideoState AState, TPlayerCore* APlayer)
{
    AState->seek_req = 0;
    APlayer->FSeekEvent.SetEvent();
    APlayer->FPictEvent.SetEvent();
    APlayer->FSeeking = false;
}

// Queues an empty packet (end of input) for the stream: its decoder hands
// out what it still holds.
void PutEndOfInput(PVideoState AState, TPacketQueue& AQueue, int AStreamIndex, AVPacket* APacket)
{
    ffapi::av_packet_unref(APacket);
    APacket->stream_index = AStreamIndex;
    PacketQueuePut(AQueue, APacket, &AState->Owner->Fflush_pkt);
}

// The demuxer pauses and plays with the playback (a network stream does).
void FollowPause(PVideoState AState)
{
    if (AState->paused == AState->last_paused)
        return;
    AState->last_paused = AState->paused;
    if (AState->paused)
        AState->read_pause_return = ffapi::av_read_pause(AState->ic);
    else
        ffapi::av_read_play(AState->ic);
}

// Whether the queues hold enough to play on for now.
bool QueuesFull(const TVideoState& AState)
{
    const int32_t total = AState.audioq.size + AState.videoq.size + AState.subtitleq.size;
    return total > MaxQueueSize ||
           ((AState.audioq.size > MinAudioQueueSize || AState.audio_stream < 0) &&
            (AState.videoq.nb_packets > MinFrames || AState.video_stream < 0) &&
            (AState.subtitleq.nb_packets > MinFrames || AState.subtitle_stream < 0));
}

// A pass at the end of the input. One empty packet at a time: more would pile
// up while paused. The video decoder hands out what it still holds and then
// says that no more pictures come.
void WaitAtEnd(PVideoState AState, uint64_t ASeen, AVPacket* APacket)
{
    if (AState->video_stream >= 0 && AState->videoq.nb_packets == 0)
        PutEndOfInput(AState, AState->videoq, AState->video_stream, APacket);
    WaitForRoom(AState, ASeen);
    if (AState->audioq.size + AState->videoq.size + AState->subtitleq.size == 0)
        AState->ReachEOF = 1;
}

// A read that gave no packet (AErr): nothing yet, the end of the file, or a
// failure. True when the input failed for good.
bool TakeReadFailure(PVideoState AState, TPlayerCore* APlayer, const std::string& AName, int AErr,
                     bool& AEof, AVPacket* APacket)
{
    if (AErr == AVERROR(EAGAIN)) {
        Sleep(10);
        return false;
    }
    // The end of the file still gives the pictures the decoder holds; after
    // any other failure no picture may come.
    if (AState->video_stream >= 0 && AErr != AVERROR_EOF)
        APlayer->FPictEvent.SetEvent();
    if (!AState->IsImage2 && !AState->ErrorEOF) {
        AState->ErrorEOF = 1;
        if (AErr == AVERROR_EOF)
            GetFFLogger().Log(APlayer->Sender(), llInfo,
                              Format("reach end of file: %s", AName.c_str()));
        else
            APlayer->ReportError(Format("error #%d while reading file: %s", AErr, AName.c_str()),
                                 false);
    }
    if (AErr == AVERROR_EOF) {
        AEof = true;
        // The audio decoder drains once per end of input.
        if (AState->audio_stream >= 0)
            PutEndOfInput(AState, AState->audioq, AState->audio_stream, APacket);
    }
    const AVFormatContext* ic = AState->ic;
    if (ic->pb && ic->pb->error)
        return true;
    Sleep(100);
    return false;
}

// A packet that is not to be played: sound before an exact seek's target, or
// a packet read again before a track switch's rewind reached new ground.
bool PassOverPacket(PVideoState AState, TSeekLanding& ALanding, TTrackRewind& ARewind,
                    const AVPacket& APacket)
{
    return (APacket.stream_index == AState->audio_stream &&
            SkipAudioBeforeTarget(AState, ALanding, APacket)) ||
           ReadBeforeRewind(ARewind, APacket);
}

// After a fatal I/O error the thread stays until the playback is closed,
// still answering stream switches.
void AnswerUntilClosed(PVideoState AState, TPlayerCore* APlayer)
{
    while (AState->abort_request == 0) {
        if (AState->switch_req)
            CarryOutSwitch(AState);
        if (AState->seek_req)
            RefuseSeek(AState, APlayer);
        Sleep(100);
    }
}

// Reads until the playback is closed.
void ReadLoop(PVideoState AState, TPlayerCore* APlayer, const std::string& AName)
{
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet)
        return;
    // Set when a read gives end of file, cleared by a seek. The I/O layer's
    // own end flag comes too early: parsers still hold the last packets then.
    bool eof = false;
    TSeekLanding landing;
    TTrackRewind rewind;
    while (AState->abort_request == 0) {
        const uint64_t seen = PauseWakeCount(AState);
        FollowPause(AState);
        if (AState->seek_req) {
            CarryOutSeek(AState, APlayer, AName, landing);
            eof = false;
            // Everything after a seek is read afresh.
            rewind.Active = false;
        }
        if (AState->switch_req && CarryOutSwitch(AState, landing, rewind))
            eof = false;
        if (QueuesFull(*AState)) {
            WaitForRoom(AState, seen);
            continue;
        }
        if (eof) {
            WaitAtEnd(AState, seen, packet.get());
            continue;
        }
        const int err = ReadNextPacket(AState, landing, packet.get());
        if (AState->abort_request) {
            ffapi::av_packet_unref(packet.get());
            break;
        }
        if (err < 0) {
            if (TakeReadFailure(AState, APlayer, AName, err, eof, packet.get()))
                break;
            continue;
        }
        ShiftOntoTimeLine(AState, *packet);
        if (PassOverPacket(AState, landing, rewind, *packet)) {
            ffapi::av_packet_unref(packet.get());
            continue;
        }
        NoteReadPacket(rewind, *packet);
        SendPacket(AState, packet.get());
    }
    ClearReadAhead(landing);
    AnswerUntilClosed(AState, APlayer);
}

}  // namespace

int DemuxThread(PVideoState AState)
{
    PVideoState is = AState;
    TPlayerCore* player = is->Owner;
    const std::string name = Utf16ToUtf8(is->filename);
    is->video_stream = is->audio_stream = is->subtitle_stream = -1;

    const int ret = OpenInput(is, player, name);
    if (ret == 0) {
        // The owner's prober copies the stream list before the first read:
        // an MPEG-TS file adds streams while it is read, here.
        AVFormatContext* const ic = is->ic;
        const auto bind = [player, ic] { player->FAVProbe->SetFileHandle(ic); };
        if (!MainThread::Synchronize(bind))
            bind();
        is->Opened = 1;
        ReadLoop(is, player, name);
    }

    if (is->Opened != 1)
        is->Opened = -1;
    // Nobody waits for a switch once the playback is closing.
    is->switch_req = 0;
    if (is->audio_stream >= 0)
        CloseStreamDecoder(is, is->audio_stream);
    if (is->video_stream >= 0)
        CloseStreamDecoder(is, is->video_stream);
    if (is->subtitle_stream >= 0)
        CloseStreamDecoder(is, is->subtitle_stream);
    if (is->Opened == 1) {
        // The owner reads the prober on the main thread: unbind it there.
        AVFormatContext* const ic = is->ic;
        MainThread::Synchronize([player, ic] {
            if (player->FAVProbe->FileHandle() == ic)
                player->FAVProbe->SetFileHandle(nullptr);
        });
    }
    if (AVFormatContext* ic = is->ic.exchange(nullptr))
        CloseAVInput(&ic);
    if (ret != 0)
        PushQuitEvent(is);
    // The last access to the record when opening failed: OpenSession may
    // free it from here on.
    if (is->Opened == -1)
        is->Opened = -2;
    return 0;
}

void PushQuitEvent(PVideoState AState)
{
    SDL_Event event{};
    event.type = FFQuitEvent;
    event.user.data1 = AState;
    sdlapi::SDL_PushEvent(&event);
    if (AState)
        WakePausedThreads(AState);
}

void PushReopenEvent(PVideoState AState)
{
    SDL_Event event{};
    event.type = FFReopenEvent;
    event.user.data1 = AState;
    sdlapi::SDL_PushEvent(&event);
    WakePausedThreads(AState);
}
