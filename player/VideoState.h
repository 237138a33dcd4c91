#pragma once
// TVideoState: the record of one playback, shared by every thread of the
// player, and the routines that open and close a playback.
//
// The record has no lock of its own. Flags that one thread writes and another
// polls are atomics; every other field is written by one thread at a time
// (the demux thread while opening, the play thread for the surface size).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/common/MediaOwners.h"
#include "engine/common/NoPacketWait.h"
#include "platform/Thread.h"
#include "player/PlayerTypes.h"
#include "player/audio/Sound.h"
#include "player/demux/PacketQueue.h"
#include "player/demux/Seek.h"
#include "player/display/PictureRect.h"
#include "player/subtitle/SubtitleBlend.h"
#include "player/subtitle/SubtitleQueue.h"

// Capacity of the record's file name, in UTF-16 code units.
inline constexpr size_t VideoStateFileNameSize = 1024;
// Entries of the picture queue.
inline constexpr int32_t VideoPictureQueueSize = 2;

struct SDL_Overlay;
struct TPlaybackOwner;

// One entry of the picture queue. The decode thread fills the entry at
// pictq_windex while it is outside the queued range; the play thread makes
// its overlay while the decode thread waits for overlay_ready.
struct TVideoPicture {
    double pts = 0.0;        // seconds of stream time
    double due_time = 0.0;   // wall-clock seconds; guarded by pictq_mutex
    int64_t pos = -1;        // byte position of the packet that gave the picture
    TSDLOverlayPtr overlay;  // YV12; made and freed by the play thread
    int32_t width = 0;       // the filter output rounded down to even
    int32_t height = 0;
    int32_t overlay_ready = 0;  // guarded by pictq_mutex
    int32_t pix_fmt = AV_PIX_FMT_YUV420P;
    // The filtered picture the entry was last filled from (its aspect and
    // properties stay readable for the display), whole where the overlay
    // lacks an odd last column or row.
    TAVFramePtr pic_ref;
    // How the overlay took it: upside down (VerticalFlip), drawn on by the
    // owner's hook.
    bool flipped = false;
    bool hooked = false;
};

struct TVideoState {
    TVideoState() = default;
    TVideoState(const TVideoState&) = delete;
    TVideoState& operator=(const TVideoState&) = delete;

    // Threads, input.
    std::unique_ptr<TThread> parse_tid;      // the demux thread
    std::unique_ptr<TThread> refresh_tid;    // the refresh thread
    const AVInputFormat* iformat = nullptr;  // forced input format, null to probe

    // Control.
    // The seek, from the request to the first picture after it.
    TSeek Seek{*this};
    std::atomic<int32_t> no_background{0};
    std::atomic<int32_t> abort_request{0};  // 1 once the playback is to end; never back to 0
    std::atomic<int32_t> paused{0};
    int32_t last_paused = 0;                    // demux thread only
    std::atomic<int32_t> read_pause_return{0};  // set by the demux thread, read by the pause toggle
    // The open demuxer context: owned by the demux thread, which closes it
    // before it ends; null before the input is open and after it is closed.
    std::atomic<AVFormatContext*> ic{nullptr};

    // A stream switch handed to the demux thread (like a seek): the caller
    // fills switch_type and switch_index, then sets switch_req; the demux
    // thread carries it out and clears switch_req.
    int32_t switch_type = 0;
    int32_t switch_index = -1;
    const char* switch_refusal = nullptr;  // the demux thread's answer
    std::atomic<int32_t> switch_req{0};

    // Decoders: one owned codec context per stream of the input, by stream
    // index; null while the stream is closed. Demux thread only.
    std::vector<TLockedCodecContextPtr> stream_ctx;
    // Streams stamped far apart (demux/StreamTimeLines.h): how far back each
    // stream's stamps are moved (its time base), by stream index, and the
    // stream that starts first, which positions the input; empty and -1
    // while the streams lie together. Demux thread only.
    std::vector<int64_t> stream_shift;
    int32_t first_stream = -1;

    // Audio.
    std::atomic<int32_t> audio_stream{-1};
    Tav_sync_type av_sync_type = AV_SYNC_AUDIO_MASTER;
    // Set on the first picture, after a seek and on a resume; read by the
    // audio callback.
    std::atomic<double> external_clock{0.0};
    std::atomic<int64_t> external_clock_time{0};
    std::atomic<AVStream*> audio_st{nullptr};
    TPacketQueue audioq;
    std::atomic<int32_t> show_audio{0};

    // The sound: what SDL plays, its decoder and its clock.
    TSound Sound{*this};

    // Subtitles.
    std::atomic<int32_t> subtitle_stream{-1};
    std::atomic<int32_t> subtitle_stream_changed{0};
    std::atomic<AVStream*> subtitle_st{nullptr};
    TPacketQueue subtitleq;

    // Video.
    std::atomic<int32_t> video_stream{-1};
    std::atomic<AVStream*> video_st{nullptr};
    TPacketQueue videoq;
    int64_t video_current_pos = -1;
    // The open video decoder (owned by stream_ctx), set before the decode
    // thread starts and cleared after it has ended.
    std::atomic<AVCodecContext*> video_ctx{nullptr};
    std::unique_ptr<TThread> video_tid;  // the video decode thread
    // Decoder state between packets; video decode thread only.
    bool video_output_pending = false;  // the decoder may hold more pictures
    bool video_drained = false;         // the end of input has been sent
    // Judged on the first packet after a flush: the stream keeps decoding
    // stamps only (AVI: no time stamp), and how far (stream time base) it is
    // shown after it is decoded, its time stamp less its decoding stamp (0
    // for a raw MPEG stream, which stamps from the first picture's time on).
    // Decoding stamps that lead by less than the decoder holds pictures back
    // make a picture timed by one late.
    bool video_stamps_checked = false;
    bool video_decoding_stamps_only = false;
    int64_t video_stamp_lead = 0;
    // A packet since the flush came without a time stamp (a raw MPEG
    // stream's reference pictures).
    bool video_stamps_partial = false;
    // The picture queue. pictq_mutex guards pictq_size, every entry's
    // overlay_ready and due_time, and the waits on pictq_cond.
    TVideoPicture pictq[VideoPictureQueueSize];
    int32_t pictq_size = 0;
    int32_t pictq_rindex = 0;  // the entry the display shows next
    int32_t pictq_windex = 0;  // the entry the decode thread fills next
    std::mutex pictq_mutex;
    std::condition_variable pictq_cond;
    // Size of the filter output, set by the decode thread before it asks the
    // play thread for an overlay (0 before the first picture).
    std::atomic<int32_t> out_width{0};
    std::atomic<int32_t> out_height{0};
    // Decimation: about one decoded picture in skip_frames is passed on.
    std::atomic<float> skip_frames{1.0f};
    float skip_frames_index = 0.0f;  // decode thread only
    // Time stamps that did not increase; decode thread only.
    int64_t faulty_pts = 0;
    int64_t faulty_dts = 0;
    int64_t last_pts_for_fault_detection = INT64_MIN;
    int64_t last_dts_for_fault_detection = INT64_MIN;
    // Seconds: the time a picture without one gets; set by the decode thread,
    // read by the display.
    std::atomic<double> video_clock{0.0};
    double video_frame_duration = 0.0;  // seconds of one picture; 0 when unknown
    // Due-time bookkeeping (wall-clock and stream seconds).
    double frame_timer = 0.0;
    double frame_last_pts = 0.0;
    double frame_last_delay = 0.0;
    // Seconds: time of the picture on screen, and that minus the wall clock
    // when it was set (0 before the first picture).
    std::atomic<double> video_current_pts{0.0};
    std::atomic<double> video_current_pts_drift{0.0};
    // The opened file's name, at most VideoStateFileNameSize code units.
    std::u16string filename;
    int32_t width = 0;  // surface size, set by the play thread
    int32_t height = 0;
    int32_t xleft = 0;
    int32_t ytop = 0;
    // Where the picture was last drawn in the display area, and whether the
    // area around it is black on the screen; a new surface, a resize or an
    // expose loses that. Play thread only.
    TPictureRect picture_rect{0, 0, 0, 0};
    bool bands_painted = false;
    std::atomic<int32_t> refresh{0};  // 1 while a refresh event is pending

    // Owner and playback bookkeeping. The player's settings and events are
    // reached through its core, as the playback's owner.
    TPlaybackOwner* Owner = nullptr;
    // Open hand-shake with the demux thread: 0 opening, 1 opened, -1 failed
    // with the thread still cleaning up, -2 failed and cleaned up.
    std::atomic<int32_t> Opened{0};
    int64_t StartTime = 0;  // microseconds; 0 when the input gives none
    int64_t Duration = -1;  // microseconds; -1 when the input gives none
    // Microseconds; -1 when unknown. Cleared by the demux thread as it closes
    // the sound while the video decode thread still reports positions.
    std::atomic<int64_t> AudioDuration{-1};
    int32_t IsImage2 = 0;
    int32_t IsDevice = 0;
    std::atomic<int32_t> ErrorEOF{0};
    // The end is reported once per reaching it: EventEOF holds the latest
    // seek serial (TSeek::Serial) whose stretch's end has been reported (-1 before any).
    std::atomic<int32_t> EventEOF{-1};
    std::atomic<int32_t> ReachEOF{0};
    // The video decoder has handed out the last of the input (set at the end
    // of the input, cleared by a flush); the sound keeps its own (TSound).
    std::atomic<int32_t> video_ended{0};
    // The video decode thread has stopped: no picture will come any more.
    // Changed under pictq_mutex, where the picture event is set and reset.
    std::atomic<int32_t> video_decoder_done{0};
    std::atomic<int32_t> Reading{0};  // 1 while the demux thread is inside a read
    TNoPacketWait no_packet_wait;     // the demux thread's
    std::atomic<int32_t> open_paused{0};

    // Display, clocks and refresh.
    // The audio display; play thread only.
    int32_t last_i_start = 0;  // start index in sample_array of the last drawn display
    TRDFTContextPtr rdft;      // the spectrum's transform; null until made or when it cannot be
    int32_t rdft_bits = 0;     // its size in bits (0 before the first spectrum column)
    TAVMemoryPtr<FFTSample> rdft_data;  // its work buffer, 4 x nb_freq samples
    int32_t xpos = 0;                   // next spectrum column

    // Control operations: set by the audio display toggle, taken by the play
    // thread, which blanks the display area before its next drawing.
    std::atomic<int32_t> clear_display{0};

    // Subtitle queue: the subtitle thread fills the entry at subpq_windex
    // without the lock (it lies outside the queued range while the queue is
    // not full); the display reads and retires the entry at subpq_rindex.
    std::unique_ptr<TThread> subtitle_tid;
    // The subtitle decoder (owned by stream_ctx), set before the thread starts.
    std::atomic<AVCodecContext*> subtitle_ctx{nullptr};
    TSubPicture subpq[SubpictureQueueSize];
    std::mutex subpq_mutex;              // guards changes of subpq_size; subpq_cond waits on it
    std::condition_variable subpq_cond;  // an entry was freed, or the stream closes
    std::atomic<int32_t> subpq_size{0};
    int32_t subpq_windex = 0;  // subtitle thread only
    int32_t subpq_rindex = 0;  // display only
    // Saves and restores the picture a subtitle is burnt into; play thread.
    TSubtitleBurn subtitle_burn;
    // The picture on the screen. When the display takes a drawn picture off
    // the queue, that entry trades places with pictq_shown, so the picture
    // stays whole while the decode thread fills the entry again. pictq_drawn
    // points at a queue entry or at pictq_shown (null before the first
    // drawing); both are guarded by pictq_mutex.
    TVideoPicture pictq_shown;
    const TVideoPicture* pictq_drawn = nullptr;
    // The drawn picture is from before the last flush (a seek): the first
    // picture queued after it stands for the playback's picture now.
    bool pictq_drawn_stale = false;
    // Pictures the display may still take while paused: the first one after
    // a flush (the open, a seek) and the next one of a step. A pause holds
    // every other picture until the playback resumes.
    std::atomic<int32_t> show_while_paused{0};
    // Wall-clock seconds at which the playback was last paused.
    std::atomic<double> pause_time{0.0};
};

using PVideoState = TVideoState*;
