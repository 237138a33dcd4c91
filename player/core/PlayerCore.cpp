#include "player/core/PlayerCore.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/LibrarySet.h"
#include "engine/runtime/SDLApi.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "player/core/PlaybackSession.h"
#include "player/core/PlayerThreads.h"
#include "player/demux/DemuxThread.h"
#include "player/display/PauseToggle.h"
#include "player/display/PlayerSDL.h"
#include "player/display/ScreenWindow.h"
#include "player/display/ScreenWindowProbe.h"
#include "player/display/SdlEnvironment.h"

namespace {

// The flush packet's data: compared by address, never released.
const char16_t FlushText[] = u"FLUSH";

// How long Open and Stop wait for a play thread that outlived a forced
// close (it only has to wake from SDL and shut SDL down).
constexpr uint32_t PlayThreadEndTimeoutMs = 5000;

}  // namespace

TPlayerCore::TPlayerCore(TCustomPlayer& APlayer) : TPlaybackOwner(APlayer)
{
    InitOptions();
}

void TPlayerCore::InitOptions()
{
    Fvfilters.clear();
    Fsws_flags = SWS_BICUBIC;
    Ffile_iformat = nullptr;
    Finput_filename.clear();
    Ffs_screen_width = Ffs_screen_height = 0;
    Fframe_width = Fframe_height = 0;
    Fframe_pix_fmt = -1;
    Fav_sync_type = AV_SYNC_AUDIO_MASTER;
    Fdebug = Fdebug_mv = 0;
    Fworkaround_bugs = 1;
    Ffast = Fgenpts = false;
    Flowres = Fidct_algo = 0;
    Fskip_frame = Fskip_idct = Fskip_loop_filter = 0;
    Ferror_recognition = 1;
    Ferror_concealment = 3;
    Fdecoder_reorder_pts = -1;
    Fframedrop = 1;
    Frdftspeed = 20;
    ResetPlayOptions();
}

void TPlayerCore::ResetPlayOptions()
{
    Fscreen = nullptr;
    FLastPTS = AV_NOPTS_VALUE;
    FLastReportSerial = -1;
    FCurrentPTS = -1;
    Fstep = false;
    for (int32_t& wanted : Fwanted_stream)
        wanted = -1;
    Fseek_by_bytes = -1;
    Fstart_time = AV_NOPTS_VALUE;
    FPlayTime = AV_NOPTS_VALUE;
    FRepeatType = rtStop;
    FVerticalFlip = false;
}

bool TPlayerCore::AVLibLoaded() const
{
    return LibrarySetLoaded(PlayerLibraries);
}

bool TPlayerCore::LoadAVLib(const std::string& APath)
{
    const std::optional<std::string> error = LoadLibrarySet(PlayerLibraries, APath);
    if (error) {
        std::lock_guard lock(FLastErrLock);
        FLastErrMsg = *error;
    }
    return !error;
}

bool TPlayerCore::RefuseReentry(const char* AOperation)
{
    // Only the main thread's waits run other work (its call queue) meanwhile.
    if (FWaitDepth == 0 || !MainThread::IsMainThread())
        return false;
    ReportError(::Format("Cannot %s while the player waits for its threads.", AOperation), true);
    return true;
}

bool TPlayerCore::Open(const std::u16string& AFileName, HWND AScreenHandle, bool APaused)
{
    if (!EndEarlierPlayback() || !StartSDL(AScreenHandle))
        return false;
    PrepareForNewFile();
    if (!OpenSession(this, AFileName, Ffile_iformat, APaused)) {
        sdlapi::SDL_Quit();
        return false;
    }

    Finput_filename = AFileName;
    FScreenHandle = AScreenHandle;
    // The demux thread bound the prober to the context before its first
    // read, and unbinds it before it closes the input.
    if (FTriggerEventInMainThread)
        MainThread::Synchronize([this] { DoFileOpen(); });
    else
        DoFileOpen();
    return StartPlayThreads();
}

bool TPlayerCore::EndEarlierPlayback()
{
    if (RefuseReentry("Open"))
        return false;
    if (!AVLibLoaded()) {
        ReportError("libav or libsdl not loaded.", true);
        return false;
    }
    if (!Stop(true))
        return false;
    // A play thread that outlived a forced close still shuts SDL down when it
    // wakes: SDL is started again only once it has ended.
    if (!FinishPlayThreads(PlayThreadEndTimeoutMs)) {
        ReportError("The previous playback has not ended yet.", true);
        return false;
    }
    return true;
}

bool TPlayerCore::StartSDL(HWND AScreenHandle)
{
    // "Default" leaves the driver the program was started with, or SDL's choice.
    SetSdlDrivers(AudioDriverNames[FAudioDriver], VideoDriverNames[FVideoDriver]);

    std::string reason;
    if (!InitSDL(AScreenHandle, reason)) {
        ReportError(::Format("Could not initialize SDL with ScreenHandle(%u): %s",
                             static_cast<unsigned>(AScreenHandle), reason.c_str()),
                    true);
        return false;
    }

    if (Fdisplay_disable) {
        Fvideo_disable = true;
        return true;
    }
    const SDL_VideoInfo* info = sdlapi::SDL_GetVideoInfo();
    if (!info) {
        ReportError("SDL_GetVideoInfo() failed", true);
        sdlapi::SDL_Quit();
        return false;
    }
    Ffs_screen_width = info->current_w;
    Ffs_screen_height = info->current_h;
    return true;
}

void TPlayerCore::PrepareForNewFile()
{
    BeginOpenReports();
    // A new file starts with a new hook bitmap.
    if (FHookContext)
        ResetRGBConvertContext(*FHookContext);

    Fflush_pkt = AVPacket{};
    Fflush_pkt.pts = Fflush_pkt.dts = AV_NOPTS_VALUE;
    Fflush_pkt.pos = -1;
    Fflush_pkt.data = reinterpret_cast<uint8_t*>(const_cast<char16_t*>(FlushText));

    sdlapi::SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
    sdlapi::SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    sdlapi::SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    sdlapi::SDL_EventState(FFAllocEvent, SDL_IGNORE);
}

bool TPlayerCore::StartPlayThreads()
{
    // Reset here, before the play thread exists, so that a quick second Open
    // or an early Stop never takes a stale signal for the thread's end.
    FStopEvent.ResetEvent();
    try {
        FEventThread = std::make_unique<TEventThread>(this);
        FEventThread->Resume();
        FPlayThread = std::make_unique<TPlayThread>(this);
        FPlayThread->Resume();
    } catch (const std::system_error&) {
        // No play thread to close the playback: close it here, and end the
        // event thread (if it runs) the way a play thread would.
        LockData(InfiniteWait);
        {
            std::unique_lock<TMutex> lock(FDataLock, std::adopt_lock);
            ClosePlayback(true);
        }
        SetPlayState(psStop);
        FStopEvent.SetEvent();
        FinishPlayThreads(InfiniteWait);
        ReportError("SDL_CreateThread() failed.", true);
        return false;
    }
    return true;
}

void TPlayerCore::DoFileOpen()
{
    TVideoState* is = FVideoState;
    if (is && FOnFileOpen) {
        const int64_t duration = is->IsImage2 ? 0 : is->Duration;
        int32_t frameWidth = -1, frameHeight = -1;
        if (const AVStream* st = is->video_st; st && st->codecpar->width > 0) {
            frameWidth = st->codecpar->width;
            frameHeight = st->codecpar->height;
        }
        // The handler may set the screen size.
        int32_t screenWidth = Fscreen_width, screenHeight = Fscreen_height;
        FOnFileOpen(&Player, duration, frameWidth, frameHeight, screenWidth, screenHeight);
        Fscreen_width = screenWidth;
        Fscreen_height = screenHeight;
    }
    if (FScreenHandle != 0 && (Fscreen_width == 0 || Fscreen_height == 0)) {
        int width = 0, height = 0;
        std::string reason;
        if (QueryScreenWindow(FScreenHandle, width, height, reason)) {
            Fscreen_width = width;
            Fscreen_height = height;
        }
    }
}

bool TPlayerCore::Stop(bool AWaitForStop)
{
    if (RefuseReentry("Stop"))
        return false;
    if (FVideoState.load()) {
        // The owner's thread holds the lock while it touches the record, so
        // that the play thread cannot free it meanwhile. The playback's own
        // threads (a play limit ends the playback) need no lock: the record
        // outlives them, and the play thread holds it already.
        const bool owner = MainThread::IsMainThread();
        if (!owner || LockData(InfiniteWait)) {
            if (TVideoState* is = FVideoState) {
                if (is->paused) {
                    ToggleStreamPause(is);
                    Fstep = false;
                }
                PushQuitEvent(is);
            }
            if (owner)
                UnlockData();
        }
        if (AWaitForStop)
            WaitForStop();
    }
    if (AWaitForStop) {
        // SDL is shut down here only when no play thread can be inside it.
        if (FinishPlayThreads(PlayThreadEndTimeoutMs) && sdlapi::SDL_Quit)
            sdlapi::SDL_Quit();
    }
    return true;
}

void TPlayerCore::WaitForStop()
{
    TWaitScope scope(FWaitDepth);
    const bool onMain = MainThread::IsMainThread();
    int turns = 1;
    for (;;) {
        const bool ended = onMain ? MainThread::WaitDraining([this] { return FStopEvent.IsSet(); },
                                                             std::chrono::milliseconds(100))
                                  : FStopEvent.WaitFor(100) == TWaitResult::wrSignaled;
        if (ended || !FVideoState.load())
            return;
        if (!LockData(100))
            continue;
        std::unique_lock<TMutex> lock(FDataLock, std::adopt_lock);
        ++turns;
        TVideoState* is = FVideoState;
        if (!is)
            return;
        if ((turns > 10 && is->Reading == 1) || turns > 20) {
            // The play thread has not taken the quit event: close the
            // playback here, and let the play thread shut SDL down when it
            // wakes (it may be inside SDL right now).
            ClosePlayback(false);
            PushQuitEvent(nullptr);
            return;
        }
        PushQuitEvent(is);
    }
}

bool TPlayerCore::FinishPlayThreads(uint32_t ATimeoutMs)
{
    if (FPlayThread) {
        TWaitScope scope(FWaitDepth);
        const auto timeout = ATimeoutMs == InfiniteWait ? std::chrono::milliseconds::max()
                                                        : std::chrono::milliseconds(ATimeoutMs);
        const bool ended =
            MainThread::IsMainThread()
                ? MainThread::WaitDraining([this] { return FStopEvent.IsSet(); }, timeout)
                : FStopEvent.WaitFor(ATimeoutMs) == TWaitResult::wrSignaled;
        if (!ended)
            return false;
        JoinPlayerThread(*FPlayThread);
        FPlayThread.reset();
    }
    if (FEventThread) {
        // It ends once it has taken the final psStop (or quit) entry.
        TWaitScope scope(FWaitDepth);
        JoinPlayerThread(*FEventThread);
        FEventThread.reset();
    }
    return true;
}

void TPlayerCore::ClosePlayback(bool AQuitSDL)
{
    if (FPlayback) {
        CloseSession(FPlayback.get());
        FVideoState = nullptr;
        // A seek or a pause waiting on the playback's events goes on.
        FPlayback->Seek.ReleaseWaits();
        FPlayback.reset();
        ResetPlayOptions();
    }
    if (AQuitSDL)
        sdlapi::SDL_Quit();
}
