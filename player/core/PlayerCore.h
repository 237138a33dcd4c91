#pragma once
// The core of one player: the open playback, its threads, opening and
// stopping, and the settings of the component's own workings. The component
// (FFPlay.h) owns one and keeps only the operations and properties, which it
// hands on to the core. The playback's threads reach the core through the
// record's Owner as its base, TPlaybackOwner (PlaybackOwner.h): the settings
// they read and what they share with it; tests reach all of it through
// PlayerCoreOf.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/common/FFUtils.h"
#include "platform/HandlerSlot.h"
#include "platform/Sync.h"
#include "player/PlaybackOwner.h"
#include "player/PlayerTypes.h"
#include "player/VideoState.h"
#include "player/core/PlayerThreads.h"

struct TPlayerCore final : TPlaybackOwner {
    explicit TPlayerCore(TCustomPlayer& APlayer);

    // --- PlayerCore.cpp: libraries, opening and stopping ---

    void InitOptions();
    void ResetPlayOptions();
    bool AVLibLoaded() const;
    bool LoadAVLib(const std::string& APath);
    // True (and reported) when called from inside one of the player's waits.
    bool RefuseReentry(const char* AOperation);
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

    // --- core/EventThread.cpp: the event thread ---

    void DeliverPosition();
    void DeliverState();
    void EventThreadExecute();

    // --- core/PositionCheck.cpp ---

    void UpdatePosition() override;
    void UpdateCurrentPTS(TVideoState* AState) override;

    // Settings of the component's own workings.
    const AVInputFormat* Ffile_iformat = nullptr;
    std::u16string Finput_filename;
    std::string FAbout;
    // Set by the owner at any time, read by the position check.
    std::atomic<int64_t> FPlayTime{AV_NOPTS_VALUE};
    std::atomic<TRepeatType> FRepeatType{rtStop};
    TAudioDriver FAudioDriver = adDefault;
    TVideoDriver FVideoDriver = vdDefault;
    std::atomic<bool> FTriggerEventInMainThread{true};

    // The open playback, published in FVideoState: the play thread and the
    // owner's thread change it only while they hold FDataLock.
    std::unique_ptr<TVideoState> FPlayback;
    std::atomic<int64_t> FLastPTS{AV_NOPTS_VALUE};
    // The stretch of the input (TSeek::Serial) of the last position reported.
    std::atomic<int32_t> FLastReportSerial{-1};
    std::atomic<int64_t> FCurrentPTS{-1};
    int64_t FEventPTS = 0;            // event thread only
    TPlayState FEventState = psPlay;  // event thread only

    // Signalled while no play thread runs.
    TEvent FStopEvent{true, true};

    // The threads of the current playback, joined on the owner's thread.
    std::unique_ptr<TPlayThread> FPlayThread;
    std::unique_ptr<TEventThread> FEventThread;

    // OnFileOpen runs on the owner's thread; OnPosition is read by the
    // player's threads, so it is swapped whole in its slot (as OnState and
    // OnHook, TPlaybackOwner's).
    TFileOpenEvent FOnFileOpen;
    THandlerSlot<TPositionEvent> FOnPosition;

    // CurrentFrame's conversion state and bitmap; made on its first call.
    std::unique_ptr<TRGBConvertContext> FRGBContext;
};

// The one way in for tests: the core of a component.
TPlayerCore& PlayerCoreOf(TCustomPlayer& APlayer);
