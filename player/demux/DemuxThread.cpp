#include "player/demux/DemuxThread.h"

#include <SDL/SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/common/FFUtils.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SDLApi.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/PlayerCore.h"
#include "player/PlaybackSession.h"
#include "player/demux/StreamDecoder.h"
#include "player/demux/StreamSwitch.h"
#include "player/display/PlayerSDL.h"

namespace {

// Queue limits of the read loop.
constexpr int32_t MAX_QUEUE_SIZE = 15 * 1024 * 1024;
constexpr int32_t MIN_AUDIOQ_SIZE = 20 * 16 * 1024;
constexpr int32_t MIN_FRAMES = 5;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Makes a blocked read give up once the playback is being closed.
int DemuxInterruptCallback(void* AOpaque) {
    return static_cast<PVideoState>(AOpaque)->abort_request == 1 ? 1 : 0;
}

// The name handed to FFmpeg: an absolute path behind "file:", so that no
// name can reach another protocol.
std::string InputURL(const std::string& AFileName) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(AFileName, ec);
    return "file:" + (ec ? AFileName : absolute.string());
}

void SendPacket(PVideoState is, AVPacket* pkt) {
    TPacketQueue* queue = nullptr;
    if (pkt->stream_index == is->audio_stream)
        queue = &is->audioq;
    else if (pkt->stream_index == is->video_stream)
        queue = &is->videoq;
    else if (pkt->stream_index == is->subtitle_stream)
        queue = &is->subtitleq;
    if (!queue || PacketQueuePut(*queue, pkt, &is->Owner->Fflush_pkt) < 0)
        ffapi::av_packet_unref(pkt);
}

// Chooses at most one stream per type: the wanted one of its type, else the
// one FFmpeg rates best. Returns the index or -1.
int ChooseStream(AVFormatContext* ic, AVMediaType type, int wanted) {
    if (wanted < 0) {
        const int best = ffapi::av_find_best_stream(ic, type, -1, -1, nullptr, 0);
        return best >= 0 ? best : -1;
    }
    int seen = 0;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (ic->streams[i]->codecpar->codec_type == type && seen++ == wanted) return static_cast<int>(i);
    return -1;
}

// Opens the input and the streams. 0 when opened, -1 when the thread fails
// (the reason is in the player's LastErrMsg then).
int OpenInput(PVideoState is, TPlayerCore* player, const std::string& name) {
    AVFormatContext* ic = ffapi::avformat_alloc_context();
    if (!ic) {
        player->ReportError(AVErrorMessage(name, AVERROR(ENOMEM)), true);
        return -1;
    }
    ic->interrupt_callback.callback = DemuxInterruptCallback;
    ic->interrupt_callback.opaque = is;

    AVDictionary* rawOptions = nullptr;
    RestrictToLocalFiles(&rawOptions);
    if (player->Fframe_width > 0 && player->Fframe_height > 0)
        ffapi::av_dict_set(&rawOptions, "video_size",
                           Format("%dx%d", player->Fframe_width, player->Fframe_height).c_str(), 0);
    if (player->Fframe_pix_fmt >= 0)
        ffapi::av_dict_set_int(&rawOptions, "pixel_format", player->Fframe_pix_fmt, 0);
    TAVDictionaryPtr options(rawOptions);

    // On failure FFmpeg frees the context and clears the pointer.
    AVDictionary* opts = options.release();
    const int err = ffapi::avformat_open_input(&ic, InputURL(name).c_str(), is->iformat, &opts);
    options.reset(opts);
    if (err < 0) {
        player->ReportError(AVErrorMessage(name, err), true);
        return -1;
    }
    is->ic = ic;
    if (player->Fgenpts) ic->flags |= AVFMT_FLAG_GENPTS;

    if (ffapi::avformat_find_stream_info(ic, nullptr) < 0) {
        player->ReportError(Format("%s: could not find codec parameters", name.c_str()), true);
        return -1;
    }
    if (ic->pb) ic->pb->eof_reached = 0;
    if (player->Fseek_by_bytes < 0) player->Fseek_by_bytes = (ic->iformat->flags & AVFMT_TS_DISCONT) ? 1 : 0;

    // Single pictures open through the "*_pipe" demuxers as well as "image2".
    const std::string format = ic->iformat->name;
    is->IsImage2 = format == "image2" ||
                   (format.size() > 5 && format.compare(format.size() - 5, 5, "_pipe") == 0);
    // No capture devices are opened here.
    is->IsDevice = 0;
    is->StartTime = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    is->Duration = ic->duration != AV_NOPTS_VALUE ? ic->duration : -1;

    if (player->Fstart_time != AV_NOPTS_VALUE) {
        int64_t target = player->Fstart_time;
        if (ic->start_time != AV_NOPTS_VALUE) target += ic->start_time;
        if (ffapi::avformat_seek_file(ic, -1, INT64_MIN, target, INT64_MAX, 0) < 0)
            player->ReportError(Format("%s: could not seek to position %0.3f", name.c_str(),
                                       static_cast<double>(target) / 1000000),
                                false);
    }

    is->stream_ctx.resize(ic->nb_streams);
    for (unsigned i = 0; i < ic->nb_streams; ++i) ic->streams[i]->discard = AVDISCARD_ALL;
    const int audio = player->Faudio_disable
                          ? -1
                          : ChooseStream(ic, AVMEDIA_TYPE_AUDIO, player->wanted_stream(AVMEDIA_TYPE_AUDIO));
    const int video = player->Fvideo_disable
                          ? -1
                          : ChooseStream(ic, AVMEDIA_TYPE_VIDEO, player->wanted_stream(AVMEDIA_TYPE_VIDEO));
    const int subtitle =
        player->Fvideo_disable
            ? -1
            : ChooseStream(ic, AVMEDIA_TYPE_SUBTITLE, player->wanted_stream(AVMEDIA_TYPE_SUBTITLE));

    if (audio >= 0) OpenStreamDecoder(is, audio);
    const int ret = video >= 0 ? OpenStreamDecoder(is, video) : -1;
    if (ret < 0 && !player->Fdisplay_disable) is->show_audio = saRDFT;
    if (subtitle >= 0) OpenStreamDecoder(is, subtitle);

    if (is->video_stream < 0 && is->audio_stream < 0) {
        player->ReportError(Format("%s: could not open codecs, no stream to play.", name.c_str()), true);
        return -1;
    }
    return 0;
}

// Carries out the pending seek request; the queues of the open streams
// start afresh with the flush packet when it succeeds.
void CarryOutSeek(PVideoState is, TPlayerCore* player, const std::string& name) {
    AVFormatContext* ic = is->ic;
    const int64_t target = is->seek_pos;
    const int64_t rel = is->seek_rel;
    // A forward seek never lands at or before where it started, a backward
    // one never at or after.
    const int64_t lowest = rel > 0 ? target - rel + 2 : INT64_MIN;
    const int64_t highest = rel < 0 ? target - rel - 2 : INT64_MAX;
    int err = ffapi::avformat_seek_file(ic, -1, lowest, target, highest, is->seek_flags);
    if (err < 0) err = ffapi::av_seek_frame(ic, -1, target, is->seek_flags);
    if (err < 0) err = ffapi::av_seek_frame(ic, -1, target, is->seek_flags ^ AVSEEK_FLAG_BACKWARD);
    if (err < 0) {
        player->ReportError(Format("%s: error while seeking", name.c_str()), false);
        if (is->video_stream >= 0) player->FPictEvent.SetEvent();
    } else {
        AVPacket* flush = &player->Fflush_pkt;
        if (is->audio_stream >= 0) {
            PacketQueueFlush(is->audioq);
            PacketQueuePut(is->audioq, flush, flush);
        }
        if (is->subtitle_stream >= 0) {
            PacketQueueFlush(is->subtitleq);
            PacketQueuePut(is->subtitleq, flush, flush);
        }
        if (is->video_stream >= 0) {
            is->seek_flushed = 0;
            PacketQueueFlush(is->videoq);
            PacketQueuePut(is->videoq, flush, flush);
            player->FPictEvent.ResetEvent();
        }
    }
    is->ErrorEOF = 0;
    is->ReachEOF = 0;
    is->seek_req = 0;
    is->seek_done = 1;
    // The first picture after the seek starts the external clock anew.
    is->external_clock_time = 0;
    player->FSeekEvent.SetEvent();
    // With video the video decode thread ends the seek at its next picture.
    if (is->video_stream < 0) player->FSeeking = false;
}

// Answers a seek that can no longer be carried out (the input failed), so
// that a caller waiting for it goes on.
void RefuseSeek(PVideoState is, TPlayerCore* player) {
    is->seek_req = 0;
    player->FSeekEvent.SetEvent();
    player->FPictEvent.SetEvent();
    player->FSeeking = false;
}

// Queues an empty packet (end of input) for the stream: its decoder hands
// out what it still holds.
void PutEndOfInput(PVideoState is, TPacketQueue& queue, int streamIndex, AVPacket* pkt) {
    ffapi::av_packet_unref(pkt);
    pkt->stream_index = streamIndex;
    PacketQueuePut(queue, pkt, &is->Owner->Fflush_pkt);
}

// Reads until the playback is closed.
void ReadLoop(PVideoState is, TPlayerCore* player, const std::string& name) {
    TAVPacketPtr packet(ffapi::av_packet_alloc());
    if (!packet) return;
    AVFormatContext* ic = is->ic;
    // Set when a read gives end of file, cleared by a seek. The I/O layer's
    // own end flag comes too early: parsers still hold the last packets then.
    bool eof = false;
    while (is->abort_request == 0) {
        if (is->paused != is->last_paused) {
            is->last_paused = is->paused;
            if (is->paused)
                is->read_pause_return = ffapi::av_read_pause(ic);
            else
                ffapi::av_read_play(ic);
        }
        if (is->seek_req) {
            CarryOutSeek(is, player, name);
            eof = false;
        }
        if (is->switch_req) CarryOutSwitch(is);
        const int32_t total = is->audioq.size + is->videoq.size + is->subtitleq.size;
        if (total > MAX_QUEUE_SIZE ||
            ((is->audioq.size > MIN_AUDIOQ_SIZE || is->audio_stream < 0) &&
             (is->videoq.nb_packets > MIN_FRAMES || is->video_stream < 0) &&
             (is->subtitleq.nb_packets > MIN_FRAMES || is->subtitle_stream < 0))) {
            Sleep(10);
            continue;
        }
        if (eof) {
            // One empty packet at a time: more would pile up while paused.
            if (is->video_stream >= 0 && is->videoq.nb_packets == 0) {
                PutEndOfInput(is, is->videoq, is->video_stream, packet.get());
                player->FPictEvent.SetEvent();
            }
            Sleep(10);
            if (is->audioq.size + is->videoq.size + is->subtitleq.size == 0) is->ReachEOF = 1;
            continue;
        }
        is->Reading = 1;
        const int err = ffapi::av_read_frame(ic, packet.get());
        is->Reading = 0;
        if (is->abort_request) {
            ffapi::av_packet_unref(packet.get());
            break;
        }
        if (err < 0) {
            if (err == AVERROR(EAGAIN)) {
                Sleep(10);
                continue;
            }
            if (is->video_stream >= 0) player->FPictEvent.SetEvent();
            if (!is->IsImage2 && !is->ErrorEOF) {
                is->ErrorEOF = 1;
                if (err == AVERROR_EOF)
                    GetFFLogger().Log(player->Sender(), llInfo, Format("reach end of file: %s", name.c_str()));
                else
                    player->ReportError(Format("error #%d while reading file: %s", err, name.c_str()), false);
            }
            if (err == AVERROR_EOF) {
                eof = true;
                // The audio decoder drains once per end of input.
                if (is->audio_stream >= 0) PutEndOfInput(is, is->audioq, is->audio_stream, packet.get());
            }
            if (ic->pb && ic->pb->error) break;
            Sleep(100);
            continue;
        }
        SendPacket(is, packet.get());
    }
    // After a fatal I/O error the thread stays until the playback is closed,
    // still answering stream switches.
    while (is->abort_request == 0) {
        if (is->switch_req) CarryOutSwitch(is);
        if (is->seek_req) RefuseSeek(is, player);
        Sleep(100);
    }
}

}  // namespace

int DemuxThread(PVideoState AState) {
    PVideoState is = AState;
    TPlayerCore* player = is->Owner;
    const std::string name = Utf16ToUtf8(is->filename);
    is->video_stream = is->audio_stream = is->subtitle_stream = -1;

    const int ret = OpenInput(is, player, name);
    if (ret == 0) {
        is->Opened = 1;
        ReadLoop(is, player, name);
    }

    if (is->Opened != 1) is->Opened = -1;
    // Nobody waits for a switch once the playback is closing.
    is->switch_req = 0;
    if (is->audio_stream >= 0) CloseStreamDecoder(is, is->audio_stream);
    if (is->video_stream >= 0) CloseStreamDecoder(is, is->video_stream);
    if (is->subtitle_stream >= 0) CloseStreamDecoder(is, is->subtitle_stream);
    if (is->Opened == 1) {
        // The owner reads the prober on the main thread: unbind it there.
        AVFormatContext* const ic = is->ic;
        MainThread::Synchronize([player, ic] {
            if (player->FAVProbe->FileHandle() == ic) player->FAVProbe->SetFileHandle(nullptr);
        });
    }
    if (AVFormatContext* ic = is->ic.exchange(nullptr)) ffapi::avformat_close_input(&ic);
    if (ret != 0) PushQuitEvent(is);
    // The last access to the record when opening failed: OpenSession may
    // free it from here on.
    if (is->Opened == -1) is->Opened = -2;
    return 0;
}

void PushQuitEvent(PVideoState AState) {
    SDL_Event event{};
    event.type = FF_QUIT_EVENT;
    event.user.data1 = AState;
    sdlapi::SDL_PushEvent(&event);
}

void PushReopenEvent(PVideoState AState) {
    SDL_Event event{};
    event.type = FF_REOPEN_EVENT;
    event.user.data1 = AState;
    sdlapi::SDL_PushEvent(&event);
}
