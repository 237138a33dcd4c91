/*
 * Runs a playback's reading thread. DemuxThread opens the file through FFmpeg, picks at most one
 * audio, video and subtitle stream, and binds each to its packet queue with OpenStreamDecoder.
 * ReadLoop then reads packets into those queues until abort_request is set, holding back while
 * they are stocked. On the way out the same thread closes each bound stream with
 * CloseStreamDecoder, unbinds the prober on the main thread, closes the input, and posts
 * FF_QUIT_EVENT when opening failed. Opened tells the owner how far it got: 1 opened, -1 failed,
 * -2 failed with the record no longer touched.
 */
#include "player/DemuxThread.h"

#include <SDL/SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/FFUtils.h"
#include "engine/FFmpegApi.h"
#include "engine/FFmpegLogger.h"
#include "engine/SDLApi.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/FFPlay.h"

namespace {

// Queue limits of the read loop.
constexpr int32_t MAX_QUEUE_SIZE = 15 * 1024 * 1024;
// 327680 bytes (20 × 16 KiB); once audioq holds more than this, the reader counts audio as
// stocked.
constexpr int32_t MIN_AUDIOQ_SIZE = 20 * 16 * 1024;
// More than 5 packets in the video or subtitle queue counts as stocked.
constexpr int32_t MIN_FRAMES = 5;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Makes a blocked read give up once the playback is being closed.
int DemuxInterruptCallback(void* AOpaque) {
    // FFmpeg polls this during blocking I/O, and a nonzero return makes the pending operation
    // fail, so ReadLoop can see abort_request.
    return static_cast<PVideoState>(AOpaque)->abort_request == 1 ? 1 : 0;
}

// The name handed to FFmpeg: an absolute path behind "file:", so that no
// name can reach another protocol.
std::string InputURL(const std::string& AFileName) {
    // When absolute fails, the name goes through unchanged, still behind "file:"; otherwise
    // "clip.avi" becomes "file:" plus the current folder, "/" and "clip.avi".
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(AFileName, ec);
    return "file:" + (ec ? AFileName : absolute.string());
}

struct TPacketDeleter {
    void operator()(AVPacket* p) const { ffapi::av_packet_free(&p); }
};
struct TDictionaryDeleter {
    void operator()(AVDictionary* d) const { ffapi::av_dict_free(&d); }
};

void SendPacket(PVideoState is, AVPacket* pkt) {
    TPacketQueue* queue = nullptr;
    if (pkt->stream_index == is->audio_stream)
        queue = &is->audioq;
    else if (pkt->stream_index == is->video_stream)
        queue = &is->videoq;
    else if (pkt->stream_index == is->subtitle_stream)
        queue = &is->subtitleq;
    // Packets of streams not chosen, and those the queue refuses, are unreferenced here.
    if (!queue || PacketQueuePut(*queue, pkt, &is->Owner->Fflush_pkt) < 0)
        ffapi::av_packet_unref(pkt);
}

// Chooses at most one stream per type: the wanted one of its type, else the
// one FFmpeg rates best. Returns the index or -1.
int ChooseStream(AVFormatContext* ic, AVMediaType type, int wanted) {
    // wanted counts only streams of the given type: with streams video, audio, audio and wanted 1
    // for audio, the loop returns index 2. A negative wanted leaves the choice to
    // av_find_best_stream, and its negative error codes become -1.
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
int OpenInput(PVideoState is, TCustomPlayer* player, const std::string& name) {
    AVFormatContext* ic = ffapi::avformat_alloc_context();
    if (!ic) {
        player->ReportError(AVErrorMessage(name, AVERROR(ENOMEM)), true);
        return -1;
    }
    ic->interrupt_callback.callback = DemuxInterruptCallback;
    ic->interrupt_callback.opaque = is;

    // protocol_whitelist "file", together with the "file:" URL, keeps opening to local files;
    // video_size and pixel_format are set only when the player has values for them.
    AVDictionary* rawOptions = nullptr;
    ffapi::av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    if (player->Fframe_width > 0 && player->Fframe_height > 0)
        ffapi::av_dict_set(&rawOptions, "video_size",
                           Format("%dx%d", player->Fframe_width, player->Fframe_height).c_str(), 0);
    if (player->Fframe_pix_fmt >= 0)
        ffapi::av_dict_set_int(&rawOptions, "pixel_format", player->Fframe_pix_fmt, 0);
    std::unique_ptr<AVDictionary, TDictionaryDeleter> options(rawOptions);

    // On failure FFmpeg frees the context and clears the pointer.
    AVDictionary* opts = options.release();
    // avformat_open_input takes the dictionary and leaves behind the options it did not use, so
    // the pointer is released into opts and the leftovers go back to the owner for freeing.
    const int err = ffapi::avformat_open_input(&ic, InputURL(name).c_str(), is->iformat, &opts);
    options.reset(opts);
    if (err < 0) {
        player->ReportError(AVErrorMessage(name, err), true);
        return -1;
    }
    // From here the context belongs to the record; every later failure leaves it in is->ic for
    // DemuxThread to close.
    is->ic = ic;
    if (player->Fgenpts) ic->flags |= AVFMT_FLAG_GENPTS;

    if (ffapi::avformat_find_stream_info(ic, nullptr) < 0) {
        player->ReportError(Format("%s: could not find codec parameters", name.c_str()), true);
        return -1;
    }
    if (ic->pb) ic->pb->eof_reached = 0;
    // A negative seek_by_bytes means undecided: formats flagged with timestamp discontinuities
    // seek by bytes (1), the others by time (0).
    if (player->Fseek_by_bytes < 0) player->Fseek_by_bytes = (ic->iformat->flags & AVFMT_TS_DISCONT) ? 1 : 0;

    // Single pictures open through the "*_pipe" demuxers as well as "image2".
    const std::string format = ic->iformat->name;
    // For example, "png_pipe" ends in "_pipe", so it counts as a picture like "image2".
    is->IsImage2 = format == "image2" ||
                   (format.size() > 5 && format.compare(format.size() - 5, 5, "_pipe") == 0);
    is->IsDevice = format == "vfwcap" || format == "vfwcapture";
    is->StartTime = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    // -1 marks an unknown duration; StartTime falls back to 0.
    is->Duration = ic->duration != AV_NOPTS_VALUE ? ic->duration : -1;

    // Fstart_time counts from the file's own start, so the file's start_time is added: 5000000 on
    // a file starting at 1000000 seeks to 6000000. A failed seek is reported as 6.000 and opening
    // goes on.
    if (player->Fstart_time != AV_NOPTS_VALUE) {
        int64_t target = player->Fstart_time;
        if (ic->start_time != AV_NOPTS_VALUE) target += ic->start_time;
        if (ffapi::avformat_seek_file(ic, -1, INT64_MIN, target, INT64_MAX, 0) < 0)
            player->ReportError(Format("%s: could not seek to position %0.3f", name.c_str(),
                                       static_cast<double>(target) / 1000000),
                                false);
    }

    // Every stream starts discarded, and OpenStreamDecoder switches on only the chosen ones, so
    // the demuxer drops the packets of the rest.
    for (unsigned i = 0; i < ic->nb_streams; ++i) ic->streams[i]->discard = AVDISCARD_ALL;
    const int audio = player->Faudio_disable
                          ? -1
                          : ChooseStream(ic, AVMEDIA_TYPE_AUDIO, player->wanted_stream(AVMEDIA_TYPE_AUDIO));
    const int video = player->Fvideo_disable
                          ? -1
                          : ChooseStream(ic, AVMEDIA_TYPE_VIDEO, player->wanted_stream(AVMEDIA_TYPE_VIDEO));
    // Subtitles are skipped whenever video is disabled.
    const int subtitle =
        player->Fvideo_disable
            ? -1
            : ChooseStream(ic, AVMEDIA_TYPE_SUBTITLE, player->wanted_stream(AVMEDIA_TYPE_SUBTITLE));

    if (audio >= 0) OpenStreamDecoder(is, audio);
    const int ret = video >= 0 ? OpenStreamDecoder(is, video) : -1;
    // With no video decoder and the display on, show_audio becomes saRDFT.
    if (ret < 0 && !player->Fdisplay_disable) is->show_audio = saRDFT;
    if (subtitle >= 0) OpenStreamDecoder(is, subtitle);

    // Ending up with neither audio nor video bound is fatal; a subtitle stream alone does not
    // count.
    if (is->video_stream < 0 && is->audio_stream < 0) {
        player->ReportError(Format("%s: could not open codecs, no stream to play.", name.c_str()), true);
        return -1;
    }
    return 0;
}

// Reads until the playback is closed.
void ReadLoop(PVideoState is, TCustomPlayer* player, const std::string& name) {
    std::unique_ptr<AVPacket, TPacketDeleter> packet(ffapi::av_packet_alloc());
    if (!packet) return;
    AVFormatContext* ic = is->ic;
    bool eof = false;
    while (is->abort_request == 0) {
        // Pause changes reach the demuxer once per change, tracked through last_paused;
        // read_pause_return keeps the result of av_read_pause.
        if (is->paused != is->last_paused) {
            is->last_paused = is->paused;
            if (is->paused)
                is->read_pause_return = ffapi::av_read_pause(ic);
            else
                ffapi::av_read_play(ic);
        }
        // Sleeps while the queues hold over 15 MiB in total, or while every open stream's queue is
        // stocked. A stream that is not open counts as stocked, so an audio-only file waits once
        // audioq holds over 327680 bytes.
        const int32_t total = is->audioq.size + is->videoq.size + is->subtitleq.size;
        if (total > MAX_QUEUE_SIZE ||
            ((is->audioq.size > MIN_AUDIOQ_SIZE || is->audio_stream < 0) &&
             (is->videoq.nb_packets > MIN_FRAMES || is->video_stream < 0) &&
             (is->subtitleq.nb_packets > MIN_FRAMES || is->subtitle_stream < 0))) {
            Sleep(10);
            continue;
        }
        // At end of input no more reads are made. On each 10 ms pass an empty video packet goes
        // out, and once all three queues are empty ReachEOF is set.
        if ((ic->pb && ffapi::avio_feof(ic->pb)) || eof) {
            if (is->video_stream >= 0) {
                // Empty packets let the video decoder hand out what it holds.
                AVPacket* pkt = packet.get();
                ffapi::av_packet_unref(pkt);
                pkt->stream_index = is->video_stream;
                PacketQueuePut(is->videoq, pkt, &player->Fflush_pkt);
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
            // EAGAIN is retried after 10 ms with no report.
            if (err == AVERROR(EAGAIN)) {
                Sleep(10);
                continue;
            }
            if (is->video_stream >= 0) player->FPictEvent.SetEvent();
            // Only the first error is reported, because ErrorEOF stays set, and image2 inputs
            // report none. AVERROR_EOF is logged as info; anything else goes to ReportError with
            // false.
            if (!is->IsImage2 && !is->ErrorEOF) {
                is->ErrorEOF = 1;
                if (err == AVERROR_EOF)
                    GetFFLogger().Log(player, llInfo, Format("reach end of file: %s", name.c_str()));
                else
                    player->ReportError(Format("error #%d while reading file: %s", err, name.c_str()), false);
            }
            // AVERROR_EOF sets eof, so the next pass takes the end-of-input branch; an error on pb
            // leaves the read loop.
            if (err == AVERROR_EOF) eof = true;
            if (ic->pb && ic->pb->error) break;
            Sleep(100);
            continue;
        }
        SendPacket(is, packet.get());
    }
    // After a fatal I/O error the thread stays until the playback is closed.
    while (is->abort_request == 0) Sleep(100);
}

}  // namespace

int DemuxThread(PVideoState AState) {
    PVideoState is = AState;
    TCustomPlayer* player = is->Owner;
    // is->filename is UTF-16; FFmpeg and the messages get its UTF-8 form.
    const std::string name = Utf16ToUtf8(is->filename);
    // All three indexes start at -1, so the cleanup below closes only the streams that
    // OpenStreamDecoder bound.
    is->video_stream = is->audio_stream = is->subtitle_stream = -1;

    const int ret = OpenInput(is, player, name);
    if (ret == 0) {
        is->Opened = 1;
        ReadLoop(is, player, name);
    }

    // Opened stays 1 after a successful open; any other value becomes -1 here and -2 at the very
    // end.
    if (is->Opened != 1) is->Opened = -1;
    if (is->audio_stream >= 0) CloseStreamDecoder(is, is->audio_stream);
    if (is->video_stream >= 0) CloseStreamDecoder(is, is->video_stream);
    if (is->subtitle_stream >= 0) CloseStreamDecoder(is, is->subtitle_stream);
    if (is->Opened == 1) {
        // The owner reads the prober on the main thread: unbind it there.
        AVFormatContext* const ic = is->ic;
        // player and ic are captured by value, and the prober is unbound only while its handle is
        // still this context.
        MainThread::Synchronize([player, ic] {
            if (player->FAVProbe->FileHandle() == ic) player->FAVProbe->SetFileHandle(nullptr);
        });
    }
    // exchange clears is->ic before the context is closed, and closes it only when one was set.
    if (AVFormatContext* ic = is->ic.exchange(nullptr)) ffapi::avformat_close_input(&ic);
    // Only a failed open posts the quit event here.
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

int OpenStreamDecoder(PVideoState AState, int AStreamIndex) {
    AVFormatContext* ic = AState->ic;
    // No input, an index out of range, or a stream other than audio, video or subtitle gives -1
    // and changes nothing.
    if (!ic || AStreamIndex < 0 || static_cast<unsigned>(AStreamIndex) >= ic->nb_streams) return -1;
    AVStream* st = ic->streams[AStreamIndex];
    TPacketQueue* queue;
    switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            queue = &AState->audioq;
            break;
        case AVMEDIA_TYPE_VIDEO:
            queue = &AState->videoq;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            queue = &AState->subtitleq;
            break;
        default:
            return -1;
    }
    // The codec, its thread and the sound device join here with the stream
    // decoders; until then the stream's packets wait in its queue.
    st->discard = AVDISCARD_DEFAULT;
    // The queue is initialised with the flush packet as its first entry, ahead of any stream
    // packet.
    PacketQueueInit(*queue);
    PacketQueuePut(*queue, &AState->Owner->Fflush_pkt, &AState->Owner->Fflush_pkt);
    // The record's index for the type is set last; SendPacket routes packets by these indexes, so
    // the stream's packets are queued only from here on.
    switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            AState->audio_st = st;
            AState->audio_stream = AStreamIndex;
            break;
        case AVMEDIA_TYPE_VIDEO:
            AState->video_st = st;
            AState->video_stream = AStreamIndex;
            break;
        default:
            AState->subtitle_st = st;
            AState->subtitle_stream = AStreamIndex;
            break;
    }
    return 0;
}

// Undoes OpenStreamDecoder: it aborts and ends the queue, clears the record's stream and index,
// and discards the stream again. Closing a subtitle stream also sets subtitle_stream_changed.
void CloseStreamDecoder(PVideoState AState, int AStreamIndex) {
    AVFormatContext* ic = AState->ic;
    if (!ic || AStreamIndex < 0 || static_cast<unsigned>(AStreamIndex) >= ic->nb_streams) return;
    AVStream* st = ic->streams[AStreamIndex];
    switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            PacketQueueAbort(AState->audioq);
            PacketQueueEnd(AState->audioq);
            AState->audio_st = nullptr;
            AState->audio_stream = -1;
            break;
        case AVMEDIA_TYPE_VIDEO:
            PacketQueueAbort(AState->videoq);
            PacketQueueEnd(AState->videoq);
            AState->video_st = nullptr;
            AState->video_stream = -1;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            PacketQueueAbort(AState->subtitleq);
            PacketQueueEnd(AState->subtitleq);
            AState->subtitle_st = nullptr;
            AState->subtitle_stream = -1;
            AState->subtitle_stream_changed = 1;
            break;
        default:
            break;
    }
    st->discard = AVDISCARD_ALL;
}
