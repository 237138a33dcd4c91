// The play thread: it alone makes the video surface and draws, answering the
// SDL events that SDL and the playback's threads post.
#include <SDL/SDL.h>

#include <chrono>
#include <exception>
#include <thread>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SDLApi.h"
#include "player/core/PlayerCore.h"
#include "player/display/Display.h"
#include "player/display/DisplayArea.h"
#include "player/display/PauseWake.h"
#include "player/display/PlayerSDL.h"
#include "player/video/VideoDecoder.h"

namespace {

// Signals the stop event however the thread body ends.
class TSignalOnExit {
public:
    explicit TSignalOnExit(TEvent& AEvent) : FEvent(AEvent) {}
    ~TSignalOnExit() { FEvent.SetEvent(); }
    TSignalOnExit(const TSignalOnExit&) = delete;
    TSignalOnExit& operator=(const TSignalOnExit&) = delete;

private:
    TEvent& FEvent;
};

// Paused with nothing to show: the play thread need not look for events at
// once. ASeen takes the wake count, read under the lock that keeps the
// record alive.
bool PlaybackIdle(TPlayerCore& APlayer, uint64_t& ASeen)
{
    APlayer.LockData(InfiniteWait);
    std::unique_lock<TMutex> lock(APlayer.FDataLock, std::adopt_lock);
    ASeen = PauseWakeCount(APlayer);
    TVideoState* is = APlayer.FVideoState;
    return is && PausedDisplayIdle(is);
}

// SDL_WaitEvent, which looks for events every 10 ms, except that a playback
// paused with nothing to show looks only every PausedWaitMs for SDL's own
// events (expose, resize): the player's own events wake it at once. 1 with
// an event, 0 once SDL's event queue is gone (SDL shut down).
int WaitForEvent(TPlayerCore& APlayer, SDL_Event& AEvent)
{
    for (;;) {
        uint64_t seen = 0;
        const bool idle = PlaybackIdle(APlayer, seen);
        if (sdlapi::SDL_PollEvent(&AEvent) == 1)
            return 1;
        // Asks without taking: -1 once the queue is gone.
        if (sdlapi::SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS) < 0)
            return 0;
        if (idle)
            WaitForPauseWake(APlayer, seen);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

void TPlayerCore::PlayThreadExecute()
{
    TSignalOnExit signal(FStopEvent);
    ReportOpenState(psPlay);
    ReportPauseOfSoundOpenedPaused();
    try {
        EventLoop();
    } catch (const std::exception& e) {
        GetFFLogger().Log(Sender(), llFatal, std::string("PlayThread Exception: ") + e.what());
        LockData(InfiniteWait);
        std::unique_lock<TMutex> lock(FDataLock, std::adopt_lock);
        ClosePlayback(true);
    }
    SetPlayState(psStop);
}

void TPlayerCore::ReportPauseOfSoundOpenedPaused()
{
    // With video the decode thread reports it once its first pictures are
    // queued; without, nothing else would.
    LockData(InfiniteWait);
    std::unique_lock<TMutex> lock(FDataLock, std::adopt_lock);
    TVideoState* is = FVideoState;
    if (is && !is->video_st.load() && is->open_paused.exchange(0) != 0)
        ReportOpenState(psPause);
}

void TPlayerCore::EventLoop()
{
    SDL_Event event;
    for (;;) {
        // Only a real event is handled: after SDL_Quit the wait fails at once
        // and leaves the record as it was.
        const bool got = WaitForEvent(*this, event) == 1;
        LockData(InfiniteWait);
        std::unique_lock<TMutex> lock(FDataLock, std::adopt_lock);
        TVideoState* is = FVideoState;
        if (!is) {
            sdlapi::SDL_Quit();
            return;
        }
        if (!got) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (!HandlePlayEvent(is, event))
            return;
    }
}

bool TPlayerCore::HandlePlayEvent(TVideoState* AState, const SDL_Event& AEvent)
{
    switch (AEvent.type) {
    case SDL_QUIT:
    case FFQuitEvent:
        ClosePlayback(true);
        return false;
    case SDL_VIDEORESIZE:
        ResizeScreen(AState, AEvent.resize.w, AEvent.resize.h);
        break;
    case SDL_VIDEOEXPOSE:
        // The window's contents are lost, the bands with them.
        AState->bands_painted = false;
        if (AState->paused == 1)
            RefreshVideo(AState, false);
        else
            UpdateDisplay(AState);
        break;
    case FFReopenEvent:
        OpenVideoSurface(AState, true);
        UpdateDisplay(AState);
        break;
    case FFAllocEvent:
        // The overlay AState for the current playback, whoever asked.
        OpenVideoSurface(AState, false);
        CreatePictureOverlay(AState);
        break;
    case FFRefreshEvent:
        // The next refresh event may be posted, before the pass reads what
        // it shows: one asked for meanwhile (a paused seek's new place) is
        // not lost in this pass.
        AState->refresh = 0;
        BlankDisplayAreaIfAsked(this, AState);
        RefreshVideo(AState, true);
        break;
    default:
        // Every other kind AState dropped.
        break;
    }
    return true;
}

void TPlayerCore::ResizeScreen(TVideoState* AState, int AWidth, int AHeight)
{
    Fscreen = sdlapi::SDL_SetVideoMode(AWidth, AHeight, 0, PlayerResizeVideoFlags);
    Fscreen_width = AWidth;
    Fscreen_height = AHeight;
    AState->width = AWidth;
    AState->height = AHeight;
    AState->bands_painted = false;
    if (AState->paused == 1)
        RefreshVideo(AState, false);
}
