#include "player/demux/DemuxThread.h"

#include <SDL/SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SDLApi.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/PlaybackOwner.h"
#include "player/demux/DemuxOpen.h"
#include "player/demux/ReadAhead.h"
#include "player/demux/Seek.h"
#include "player/demux/StreamDecoder.h"
#include "player/demux/StreamStart.h"
#include "player/demux/StreamSwitch.h"
#include "player/demux/StreamTimeLines.h"
#include "player/demux/TrackRewind.h"
#include "player/display/PauseWake.h"
#include "player/display/PlayerSDL.h"

namespace {

// Queue limits of the read loop.
constexpr int32_t MaxQueueSize = 15 * 1024 * 1024;
constexpr int32_t MinAudioQueueSize = 20 * 16 * 1024;
constexpr int32_t MinFrames = 5;
// The read loop's wait for room while playing.
constexpr int PlayingWaitMs = 10;

void Sleep(int AMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

// Nothing to read for now (full queues, or the end of the input): a short
// wait while playing; paused, until something changes (ASeen: the wake count
// read at the top of the pass). A wake ends either: a decoder that passes
// over pictures has taken every packet.
void WaitForRoom(PVideoState AState, uint64_t ASeen)
{
    WaitForPauseWake(AState, ASeen, AState->paused != 0 ? PausedWaitMs : PlayingWaitMs);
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
// says that no more pictures come. The input has played out once the sound
// and the pictures have: subtitles show only on pictures, and those still
// queued after the last picture (a subtitle track that outlasts the
// pictures, whose queue no longer drains) are never shown.
void WaitAtEnd(PVideoState AState, uint64_t ASeen, AVPacket* APacket)
{
    if (AState->video_stream >= 0 && AState->videoq.nb_packets == 0)
        PutEndOfInput(AState, AState->videoq, AState->video_stream, APacket);
    WaitForRoom(AState, ASeen);
    if (AState->audioq.size + AState->videoq.size == 0)
        AState->ReachEOF = 1;
}

// A read that gave no packet (AErr): nothing yet, the end of the file, or a
// failure. True when the input failed for good.
bool TakeReadFailure(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName,
                     int AErr, bool& AEof, AVPacket* APacket)
{
    if (AErr == AVERROR(EAGAIN)) {
        AState->no_packet_wait.WaitIfDue(*AState->ic.load());
        return false;
    }
    // The end of the file still gives the pictures the decoder holds; after
    // any other failure no picture may come.
    if (AState->video_stream >= 0 && AErr != AVERROR_EOF)
        AState->Seek.NoPicture();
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
bool PassOverPacket(PVideoState AState, TTrackRewind& ARewind, const AVPacket& APacket)
{
    return (APacket.stream_index == AState->audio_stream &&
            SkipAudioBeforeTarget(AState, AState->Seek.ReadAhead, APacket)) ||
           ReadBeforeRewind(ARewind, APacket);
}

// After a fatal I/O error the thread stays until the playback is closed,
// still answering stream switches.
void AnswerUntilClosed(PVideoState AState, TPlaybackOwner* APlayer)
{
    while (AState->abort_request == 0) {
        if (AState->switch_req)
            CarryOutSwitch(AState);
        if (AState->Seek.Pending())
            AState->Seek.Refuse();
        Sleep(100);
    }
}

// Reads until the playback is closed, first what the open read ahead.
void ReadLoop(PVideoState AState, TPlaybackOwner* APlayer, const std::string& AName)
{
    TSeek& seek = AState->Seek;
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet)
        return;
    // Set when a read gives end of file, cleared by a seek. The I/O layer's
    // own end flag comes too early: parsers still hold the last packets then.
    bool eof = false;
    TTrackRewind rewind;
    while (AState->abort_request == 0) {
        const uint64_t seen = PauseWakeCount(AState);
        FollowPause(AState);
        if (seek.Pending()) {
            seek.CarryOut(APlayer, AName);
            eof = false;
            // Everything after a seek is read afresh.
            rewind.Active = false;
        }
        if (AState->switch_req && CarryOutSwitch(AState, seek.ReadAhead, rewind))
            eof = false;
        if (QueuesFull(*AState)) {
            WaitForRoom(AState, seen);
            continue;
        }
        if (eof) {
            WaitAtEnd(AState, seen, packet.get());
            continue;
        }
        const int err = ReadNextPacket(AState, seek.ReadAhead, packet.get());
        if (AState->abort_request) {
            ffapi::av_packet_unref(packet.get());
            break;
        }
        if (err < 0) {
            if (TakeReadFailure(AState, APlayer, AName, err, eof, packet.get()))
                break;
            continue;
        }
        DiscardBeforeStreamStart(AState, *packet);
        ShiftOntoTimeLine(AState, *packet);
        if (PassOverPacket(AState, rewind, *packet)) {
            ffapi::av_packet_unref(packet.get());
            continue;
        }
        NoteReadPacket(rewind, *packet);
        SendPacket(AState, packet.get());
    }
    ClearReadAhead(seek.ReadAhead);
    AnswerUntilClosed(AState, APlayer);
}

}  // namespace

int DemuxThread(PVideoState AState)
{
    PVideoState is = AState;
    TPlaybackOwner* player = is->Owner;
    const std::string name = Utf16ToUtf8(is->filename);
    is->video_stream = is->audio_stream = is->subtitle_stream = -1;

    const int ret = OpenInput(is, player, name, is->Seek.ReadAhead);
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
