#pragma once
// The core of one player: its settings, the open playback, its locks, events
// and threads, and the routines that work on them. The component (FFPlay.h)
// owns one and keeps only the operations and properties, which it hands on
// to the core; the player's threads and free functions reach the core
// through the playback record (TVideoState::Owner), and tests through
// PlayerCoreOf.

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
#include "player/FFPlay.h"
#include "player/PlayerTypes.h"
#include "player/VideoState.h"
#include "player/core/PlayerThreads.h"
#include "player/events/PlayEvents.h"

struct TPlayerCore {
    explicit TPlayerCore(TCustomPlayer& APlayer);
    TPlayerCore(const TPlayerCore&) = delete;
    TPlayerCore& operator=(const TPlayerCore&) = delete;

    // The component: the sender of the player's events and log lines.
    TCustomPlayer& Player;
    const TCustomPlayer* Sender() const { return &Player; }

    // --- PlayerCore.cpp: libraries, opening and stopping, errors ---

    void InitOptions();
    void ResetPlayOptions();
    bool AVLibLoaded() const;
    bool LoadAVLib(const std::string& APath);
    std::string LastErrMsg() const;
    // The player's one error reporter: logs AMsg at llError with the player
    // as sender and, when asked, keeps it in LastErrMsg.
    void ReportError(const std::string& AMsg, bool ASetLastErrMsg);
    // True (and reported) when called from inside one of the player's waits.
    bool RefuseReentry(const char* AOperation);
    // Waits for FDataLock up to ATimeoutMs (InfiniteWait for no limit); on
    // the main thread it keeps the main-thread call queue running meanwhile.
    bool LockData(uint32_t ATimeoutMs);
    void UnlockData() { FDataLock.unlock(); }
    // The work of the component's Open and Stop.
    bool Open(const std::u16string& AFileName, HWND AScreenHandle, bool APaused);
    // Open's steps: the earlier playback ended, SDL started on the window,
    // the per-file state reset, the play and event threads started.
    bool EndEarlierPlayback();
    bool StartSDL(HWND AScreenHandle);
    void PrepareForNewFile();
    bool StartPlayThreads();
    bool Stop(bool AWaitForStop);
    void DoFileOpen();
    void WaitForStop();
    // Waits (draining, up to ATimeoutMs) for the play thread to end, then
    // joins it and the event thread. False when the play thread still runs.
    bool FinishPlayThreads(uint32_t ATimeoutMs);
    // Closes the open playback; the caller holds FDataLock. Only the play
    // thread shuts SDL down (AQuitSDL), since only it can be inside SDL then.
    void ClosePlayback(bool AQuitSDL);

    // --- core/PlayThread.cpp: the play thread ---

    void PlayThreadExecute();
    // A file without video opened paused reports its pause after psPlay.
    void ReportPauseOfSoundOpenedPaused();
    void EventLoop();
    // One event of the play thread's loop; false when the playback closed.
    bool HandlePlayEvent(TVideoState* AState, const SDL_Event& AEvent);
    // The window's new size: a new surface, the bands painted again.
    void ResizeScreen(TVideoState* AState, int AWidth, int AHeight);

    // --- events/PlayEvents.cpp: state reports ---

    // Records a state change and queues its report for the event thread.
    // Any thread.
    void SetPlayState(TPlayState AState);
    void PushEvent(const TPlayEventItem& AItem) { FPlayEvent.Push(AItem); }

    // --- core/EventThread.cpp: the event thread ---

    void DeliverPosition();
    void DeliverState();
    void EventThreadExecute();

    // --- core/PositionCheck.cpp ---

    // The position check: keeps CurrentPTS, reports positions and the end,
    // applies PlayTime. The play thread after refresh passes, and the video
    // decode thread at the end of its packets.
    void UpdatePosition();
    // CurrentPTS alone, from the playback's clock now (a seek just carried
    // out); nothing is reported.
    void UpdateCurrentPTS(TVideoState* AState);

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

    // Settings.
    int32_t Fsws_flags = SWS_BICUBIC;
    const AVInputFormat* Ffile_iformat = nullptr;
    std::u16string Finput_filename;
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
    std::string FAbout;
    // Bound to the open input by Open; the demux thread has it unbound on
    // the main thread before it closes the input.
    std::unique_ptr<TAVProbe> FAVProbe = std::make_unique<TAVProbe>();
    float FAspectRatio = 0.0f;
    // Read by SDL's audio callback for every piece it hands over.
    std::atomic<TAudioVolume> FAudioVolume{128};
    TShowAudio FShowAudio = saWave;
    std::atomic<bool> FMute{false};
    // Microseconds (av_gettime) at which the audio callback last started.
    std::atomic<int64_t> Faudio_callback_time{0};
    // Set by the owner at any time, read by the position check.
    std::atomic<int64_t> FPlayTime{AV_NOPTS_VALUE};
    std::atomic<TRepeatType> FRepeatType{rtStop};
    std::atomic<bool> FVerticalFlip{false};
    TAudioDriver FAudioDriver = adDefault;
    TVideoDriver FVideoDriver = vdDefault;
    std::atomic<bool> FHook{false};
    // The hook's conversions and bitmap: made on first use by the video
    // decode thread, reset by Open while no playback runs.
    std::unique_ptr<TRGBConvertContext> FHookContext;
    std::atomic<bool> FTriggerEventInMainThread{true};

    // The open playback: the play thread and the owner's thread change it
    // only while they hold FDataLock; any thread may read the published
    // pointer (the playback's own threads end before it is freed).
    std::unique_ptr<TVideoState> FPlayback;
    std::atomic<TVideoState*> FVideoState{nullptr};
    // The flush packet: its data is the constant flush text (never owned).
    AVPacket Fflush_pkt{};
    // The current SDL surface (SDL owns it); play thread only.
    void* Fscreen = nullptr;
    HWND FScreenHandle = 0;
    std::atomic<int64_t> FLastPTS{AV_NOPTS_VALUE};
    // The stretch of the input (TSeek::Serial) of the last position reported.
    std::atomic<int32_t> FLastReportSerial{-1};
    std::atomic<int64_t> FCurrentPTS{-1};
    std::atomic<TPlayState> FState{psPlay};
    int64_t FEventPTS = 0;            // event thread only
    TPlayState FEventState = psPlay;  // event thread only

    mutable std::mutex FLastErrLock;  // guards FLastErrMsg
    std::string FLastErrMsg;

    // Held by the play thread while it handles one event, and by the
    // stopping thread while it looks at or forces the close of a playback.
    TMutex FDataLock;
    // Signalled while no play thread runs.
    TEvent FStopEvent{true, true};
    // Threads with nothing to do over a pause wait on FPauseWake until
    // FPauseWakeCount moves (display/PauseWake.h); the count moves under
    // FPauseWakeLock, so that no wait misses it, and is read without it. The
    // player's, so that the play thread may wait on it without holding a
    // record.
    std::mutex FPauseWakeLock;
    std::condition_variable FPauseWake;
    std::atomic<uint64_t> FPauseWakeCount{0};
    TPlayEventRing FPlayEvent;

    // The threads of the current playback, joined on the owner's thread.
    std::unique_ptr<TPlayThread> FPlayThread;
    std::unique_ptr<TEventThread> FEventThread;
    // Depth of the owner thread's waits for the player's threads: Open and
    // Stop refuse to run from inside them (owner's thread only).
    int FWaitDepth = 0;

    // OnFileOpen runs on the owner's thread; the other handlers are read by
    // the player's threads, so they are swapped whole in their slots.
    TFileOpenEvent FOnFileOpen;
    THandlerSlot<TPositionEvent> FOnPosition;
    THandlerSlot<TPlayStateEvent> FOnState;
    THandlerSlot<THookEvent> FOnHook;

    // Display and refresh: tests that take pictures from the queue
    // themselves hold the refresh passes, which would take them first.
    std::atomic<bool> FRefreshHeld{false};

    // CurrentFrame's conversion state and bitmap; made on its first call.
    std::unique_ptr<TRGBConvertContext> FRGBContext;
};

// The one way in for tests: the core of a component.
TPlayerCore& PlayerCoreOf(TCustomPlayer& APlayer);
