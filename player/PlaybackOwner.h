#pragma once
// The player as the playback's threads see it, through the record's Owner:
// the settings they read, what they share with the core (the flush packet,
// the surface, the data lock, the pause wake), and the reports they make
// (errors, the play state, the hook's drawing, the position). The core
// (core/PlayerCore.h) is the one owner: it starts and owns those threads,
// and the position check, which may stop or seek the playback, is its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "engine/common/FFUtils.h"
#include "engine/probe/AVProbe.h"
#include "platform/HandlerSlot.h"
#include "platform/Sync.h"
#include "player/PlayerTypes.h"
#include "player/events/PlayEvents.h"

class TThread;
struct TVideoState;

struct TPlaybackOwner {
    explicit TPlaybackOwner(TCustomPlayer& APlayer) : Player(APlayer) {}
    TPlaybackOwner(const TPlaybackOwner&) = delete;
    TPlaybackOwner& operator=(const TPlaybackOwner&) = delete;
    virtual ~TPlaybackOwner() = default;

    // The component: the sender of the player's events and log lines.
    TCustomPlayer& Player;
    const TCustomPlayer* Sender() const { return &Player; }

    // --- PlaybackOwner.cpp: errors, the data lock, state reports ---

    std::string LastErrMsg() const;
    // The player's one error reporter: logs AMsg at llError with the player
    // as sender and, when asked, keeps it in LastErrMsg.
    void ReportError(const std::string& AMsg, bool ASetLastErrMsg);
    // Waits for FDataLock up to ATimeoutMs (InfiniteWait for no limit); on
    // the main thread it keeps the main-thread call queue running meanwhile.
    bool LockData(uint32_t ATimeoutMs);
    void UnlockData() { FDataLock.unlock(); }
    // Records a state change and queues its report for the event thread.
    // Any thread.
    void SetPlayState(TPlayState AState);
    // The owner's commands report their state through ReportCommandState.
    // The open's own reports (the play thread's start, a paused open's pause
    // once its first pictures are queued) go through ReportOpenState, which
    // drops them once a command has reported since the open: the state
    // follows the last command. Open calls BeginOpenReports before the
    // playback's threads start.
    void BeginOpenReports();
    void ReportCommandState(TPlayState AState);
    void ReportOpenState(TPlayState AState);
    void PushEvent(const TPlayEventItem& AItem) { FPlayEvent.Push(AItem); }

    // --- core/PositionCheck.cpp: the core's ---

    // The position check: keeps CurrentPTS, reports positions and the end,
    // applies PlayTime. The play thread after refresh passes, and the video
    // decode thread at the end of its packets.
    virtual void UpdatePosition() = 0;
    // CurrentPTS alone, from the playback's clock now (a seek just carried
    // out); nothing is reported.
    virtual void UpdateCurrentPTS(TVideoState* AState) = 0;

    // --- video/PictureHook.cpp ---

    // Hands a picture to OnHook as a bitmap and puts the handler's drawing
    // into ADestination (video decode thread, overlay locked). True when the
    // drawing reached it; false leaves ADestination as it was.
    // AStartTime (microseconds) is the playback's: the handler gets the
    // time from the start of the file.
    bool DoHook(const TAVPicture& ASource, const TAVPicture& ADestination, int ASourceFormat,
                int ADestinationFormat, int AWidth, int AHeight, double APts, int64_t AStartTime);

    // The stream asked for of a media type (-1: the one FFmpeg rates best).
    int32_t& wanted_stream(AVMediaType AType) { return Fwanted_stream[AType + 1]; }

    // Settings of the playback.
    int32_t Fsws_flags = SWS_BICUBIC;
    int32_t Ffs_screen_width = 0, Ffs_screen_height = 0;
    // Set by the play thread on a resize, read by any thread.
    std::atomic<int32_t> Fscreen_width{0}, Fscreen_height{0};
    int32_t Fframe_width = 0, Fframe_height = 0;
    int32_t Fframe_pix_fmt = -1;
    bool Faudio_disable = false;
    bool Fvideo_disable = false;
    int32_t Fwanted_stream[7] = {-1, -1, -1, -1, -1, -1, -1};  // by media type -1..5
    int32_t Fseek_by_bytes = -1;
    // Set by the owner at any time, read by the playback's threads.
    std::atomic<bool> Fdisplay_disable{false};
    Tav_sync_type Fav_sync_type = AV_SYNC_AUDIO_MASTER;
    std::atomic<int64_t> Fstart_time{AV_NOPTS_VALUE};  // as Fdisplay_disable
    int32_t Fdebug = 0, Fdebug_mv = 0;
    std::atomic<bool> Fstep{false};
    int32_t Fworkaround_bugs = 1;
    bool Ffast = false, Fgenpts = false;
    int32_t Flowres = 0, Fidct_algo = 0;
    int32_t Fskip_frame = 0, Fskip_idct = 0, Fskip_loop_filter = 0;
    int32_t Ferror_recognition = 1;
    int32_t Ferror_concealment = 3;
    int32_t Fdecoder_reorder_pts = -1;
    int32_t Fframedrop = 1;
    int32_t Frdftspeed = 20;
    std::string Fvfilters;
    bool Fis_full_screen = false;
    float FAspectRatio = 0.0f;
    // Read by SDL's audio callback for every piece it hands over.
    std::atomic<TAudioVolume> FAudioVolume{128};
    TShowAudio FShowAudio = saWave;
    std::atomic<bool> FMute{false};
    std::atomic<bool> FVerticalFlip{false};
    std::atomic<bool> FHook{false};

    // Bound to the open input by Open; the demux thread has it unbound on
    // the main thread before it closes the input.
    std::unique_ptr<TAVProbe> FAVProbe = std::make_unique<TAVProbe>();
    // Microseconds (av_gettime) at which the audio callback last started.
    std::atomic<int64_t> Faudio_callback_time{0};
    // The hook's conversions and bitmap: made on first use by the video
    // decode thread, reset by Open while no playback runs.
    std::unique_ptr<TRGBConvertContext> FHookContext;

    // The open playback, published by the core; any thread may read it (the
    // playback's own threads end before it is freed).
    std::atomic<TVideoState*> FVideoState{nullptr};
    // The flush packet: its data is the constant flush text (never owned).
    AVPacket Fflush_pkt{};
    // The current SDL surface (SDL owns it); play thread only.
    void* Fscreen = nullptr;
    HWND FScreenHandle = 0;
    std::atomic<TPlayState> FState{psPlay};

    // Guards FCommandSinceOpen, and keeps the check of it and the report
    // it allows together.
    std::mutex FOpenReportLock;
    bool FCommandSinceOpen = false;

    mutable std::mutex FLastErrLock;  // guards FLastErrMsg
    std::string FLastErrMsg;

    // Held by the play thread while it handles one event, and by the
    // stopping thread while it looks at or forces the close of a playback.
    TMutex FDataLock;
    // Threads with nothing to do over a pause wait on FPauseWake until
    // FPauseWakeCount moves (display/PauseWake.h); the count moves under
    // FPauseWakeLock, so that no wait misses it, and is read without it. The
    // player's, so that the play thread may wait on it without holding a
    // record.
    std::mutex FPauseWakeLock;
    std::condition_variable FPauseWake;
    std::atomic<uint64_t> FPauseWakeCount{0};
    TPlayEventRing FPlayEvent;

    // Depth of the owner thread's waits for the player's threads: Open and
    // Stop refuse to run from inside them (owner's thread only).
    int FWaitDepth = 0;

    // Read by the player's threads, so swapped whole in their slots.
    THandlerSlot<TPlayStateEvent> FOnState;
    THandlerSlot<THookEvent> FOnHook;

    // Display and refresh: tests that take pictures from the queue
    // themselves hold the refresh passes, which would take them first.
    std::atomic<bool> FRefreshHeld{false};
};

// Scoped count of the owner thread's waits for player threads.
class TWaitScope {
public:
    explicit TWaitScope(int& ADepth) : FDepth(ADepth) { ++FDepth; }
    ~TWaitScope() { --FDepth; }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;

private:
    int& FDepth;
};

// Joins a player thread. On the main thread it keeps the main-thread call
// queue running meanwhile, because the thread may be handing work to it.
void JoinPlayerThread(TThread& AThread);
