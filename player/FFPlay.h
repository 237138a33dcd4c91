#pragma once
// The player component: plays one media file at a time into a window that
// its owner names by handle (an X11 window id; 0 lets SDL open its own), and
// reports position and play state through events.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include "engine/probe/AVProbe.h"
#include "engine/common/FFBaseComponent.h"
#include "engine/common/FFUtils.h"
#include "platform/HandlerSlot.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "player/events/PlayEvents.h"
#include "player/events/PlayerThreads.h"
#include "player/PlayerTypes.h"
#include "player/VideoState.h"

// An X11 window id; 0 = SDL's own window.
using HWND = unsigned long;

class TCustomPlayer : public TFFBaseComponent {
public:
    TCustomPlayer();
    ~TCustomPlayer() override;

    // Libraries (through the engine's loader, with the player's set).
    bool AVLibLoaded() const;
    bool LoadAVLib(const std::string& APath);
    void UnloadAVLib();

    // Opens AFileName (UTF-16, as the owner's text) into AScreenHandle.
    // Stops a running playback first. False with the reason in LastErrMsg.
    bool Open(const std::u16string& AFileName, HWND AScreenHandle, bool APaused);
    // Ends the playback. With AWaitForStop it returns once the playback is
    // closed and SDL is shut down. False only when called from inside one of
    // the player's own waits (the reason is then in LastErrMsg).
    bool Stop(bool AWaitForStop);
    // The owner's window moved. SDL on X11 follows its window by itself.
    void UpdateScreenPosition() {}

    // Properties.
    const char* Version() const { return "2.3"; }
    const std::string& About() const { return FAbout; }
    void SetAbout(const std::string& AValue) { FAbout = AValue; }
    std::string LastErrMsg() const;
    const std::u16string& FileName() const { return Finput_filename; }
    HWND ScreenHandle() const { return FScreenHandle; }
    TPlayState PlayState() const { return FState; }
    int64_t CurrentPTS() const { return FCurrentPTS; }
    bool Seeking() const { return FSeeking; }
    bool FullScreen() const { return Fis_full_screen; }
    // The prober bound to the open file's format context (main thread).
    TAVProbe& AVProbe() { return *FAVProbe; }

    float AspectRatio() const { return FAspectRatio; }
    TAudioDriver AudioDriver() const { return FAudioDriver; }
    void SetAudioDriver(TAudioDriver AValue) { FAudioDriver = AValue; }
    TVideoDriver VideoDriver() const { return FVideoDriver; }
    void SetVideoDriver(TVideoDriver AValue) { FVideoDriver = AValue; }
    TAudioVolume AudioVolume() const { return FAudioVolume; }
    void SetAudioVolume(int AValue) { FAudioVolume = static_cast<TAudioVolume>(AValue < 0 ? 0 : AValue > 128 ? 128 : AValue); }
    bool Mute() const { return FMute; }
    void SetMute(bool AValue) { FMute = AValue; }
    bool DisableAudio() const { return Faudio_disable; }
    void SetDisableAudio(bool AValue) { Faudio_disable = AValue; }
    bool DisableVideo() const { return Fvideo_disable; }
    void SetDisableVideo(bool AValue) { Fvideo_disable = AValue; }
    bool DisableDisplay() const { return Fdisplay_disable; }
    void SetDisableDisplay(bool AValue) { Fdisplay_disable = AValue; }
    int32_t FrameWidth() const { return Fframe_width; }
    void SetFrameWidth(int32_t AValue) { Fframe_width = AValue; }
    int32_t FrameHeight() const { return Fframe_height; }
    void SetFrameHeight(int32_t AValue) { Fframe_height = AValue; }
    int32_t ScreenWidth() const { return Fscreen_width; }
    void SetScreenWidth(int32_t AValue) { Fscreen_width = AValue; }
    int32_t ScreenHeight() const { return Fscreen_height; }
    void SetScreenHeight(int32_t AValue) { Fscreen_height = AValue; }
    bool Hook() const { return FHook; }
    void SetHook(bool AValue) { FHook = AValue; }
    bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
    void SetTriggerEventInMainThread(bool AValue) { FTriggerEventInMainThread = AValue; }
    TShowAudio ShowAudio() const { return FShowAudio; }
    Tav_sync_type av_sync_type() const { return Fav_sync_type; }
    void Setav_sync_type(Tav_sync_type AValue) { Fav_sync_type = AValue; }
    int64_t start_time() const { return Fstart_time; }
    void Setstart_time(int64_t AValue) { Fstart_time = AValue; }
    int32_t seek_by_bytes() const { return Fseek_by_bytes; }
    void Setseek_by_bytes(int32_t AValue) { Fseek_by_bytes = AValue; }
    bool genpts() const { return Fgenpts; }
    void Setgenpts(bool AValue) { Fgenpts = AValue; }
    int32_t wanted_stream(AVMediaType AType) const { return Fwanted_stream[AType + 1]; }
    void Setwanted_stream(AVMediaType AType, int32_t AValue) { Fwanted_stream[AType + 1] = AValue; }
    int64_t PlayTime() const { return FPlayTime; }
    void SetPlayTime(int64_t AValue) { FPlayTime = AValue; }
    TRepeatType RepeatType() const { return FRepeatType; }
    void SetRepeatType(TRepeatType AValue) { FRepeatType = AValue; }
    bool VerticalFlip() const { return FVerticalFlip; }
    void SetVerticalFlip(bool AValue) { FVerticalFlip = AValue; }
    const std::string& VideoFilters() const { return Fvfilters; }
    void SetVideoFilters(const std::string& AValue) { Fvfilters = AValue; }

    // Events. Set and cleared on the owner's thread.
    void SetOnFileOpen(TFileOpenEvent AHandler) { FOnFileOpen = std::move(AHandler); }
    void SetOnPosition(TPositionEvent AHandler);
    void SetOnState(TPlayStateEvent AHandler);
    void SetOnHook(THookEvent AHandler);

    // Records a state change and queues its report for the event thread.
    // Any thread.
    void SetPlayState(TPlayState AState);
    // The player's one error reporter: logs AMsg at llError with the player
    // as sender and, when asked, keeps it in LastErrMsg.
    void ReportError(const std::string& AMsg, bool ASetLastErrMsg);

    // The player's internals, reached by its own routines and threads (the
    // session, demux, refresh, event and play threads); owners use the
    // operations and properties above.
    void InitOptions();
    void ResetPlayOptions();
    // Waits for FDataLock up to ATimeoutMs (INFINITE_WAIT for no limit); on
    // the main thread it keeps the main-thread call queue running meanwhile.
    bool LockData(uint32_t ATimeoutMs);
    void UnlockData() { FDataLock.unlock(); }
    // Starts SDL on the window (checked first); false with the reason.
    bool InitSDL(HWND AScreenHandle, std::string& AReason);
    void DoFileOpen();
    // Closes the open playback; the caller holds FDataLock. Only the play
    // thread shuts SDL down (AQuitSDL), since only it can be inside SDL then.
    void ClosePlayback(bool AQuitSDL);
    void PlayThreadExecute();
    void EventLoop();
    void WaitForStop();
    // Waits (draining, up to ATimeoutMs) for the play thread to end, then
    // joins it and the event thread. False when the play thread still runs.
    bool FinishPlayThreads(uint32_t ATimeoutMs);
    // True (and reported) when called from inside one of the player's waits.
    bool RefuseReentry(const char* AOperation);
    void PushEvent(const TPlayEventItem& AItem) { FPlayEvent.Push(AItem); }
    void DeliverPosition();
    void DeliverState();
    void EventThreadExecute();
    // Hands a picture to OnHook as a bitmap and puts the handler's drawing
    // into ADestination (video decode thread, overlay locked). True when the
    // drawing reached it; false leaves ADestination as it was.
    // AStartTime (microseconds) is the playback's: the handler gets the
    // time from the start of the file.
    bool DoHook(const TAVPicture& ASource, const TAVPicture& ADestination, int ASourceFormat,
                int ADestinationFormat, int AWidth, int AHeight, double APts, int64_t AStartTime);

    // Settings.
    int32_t Fsws_flags = SWS_BICUBIC;
    const AVInputFormat* Ffile_iformat = nullptr;
    std::u16string Finput_filename;
    int32_t Ffs_screen_width = 0, Ffs_screen_height = 0;
    int32_t Fscreen_width = 0, Fscreen_height = 0;
    int32_t Fframe_width = 0, Fframe_height = 0;
    int32_t Fframe_pix_fmt = -1;
    bool Faudio_disable = false;
    bool Fvideo_disable = false;
    int32_t Fwanted_stream[7] = {-1, -1, -1, -1, -1, -1, -1};  // by media type -1..5
    int32_t Fseek_by_bytes = -1;
    bool Fdisplay_disable = false;
    Tav_sync_type Fav_sync_type = AV_SYNC_AUDIO_MASTER;
    int64_t Fstart_time = AV_NOPTS_VALUE;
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
    int64_t FPlayTime = AV_NOPTS_VALUE;
    TRepeatType FRepeatType = rtStop;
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
    std::atomic<int64_t> FCurrentPTS{-1};
    std::atomic<bool> FSeeking{false};
    std::atomic<TPlayState> FState{psPlay};
    int64_t FEventPTS = 0;           // event thread only
    TPlayState FEventState = psPlay;  // event thread only

    mutable std::mutex FLastErrLock;  // guards FLastErrMsg
    std::string FLastErrMsg;

    // Held by the play thread while it handles one event, and by the
    // stopping thread while it looks at or forces the close of a playback.
    TMutex FDataLock;
    TEvent FSeekEvent{true, true};
    TEvent FPictEvent{true, true};
    // Signalled while no play thread runs.
    TEvent FStopEvent{true, true};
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

    // Control operations of the open playback (owner's thread). With
    // nothing open each does nothing.
    void Pause();
    void Resume();
    void TogglePause();
    // Resumes if paused; the video decoder pauses again after one picture.
    void StepToNextFrame();
    // Cycles the playback's audio display mode; the play thread blanks the
    // display area before it draws in the new mode.
    void ToggleAudioDisplay();
    bool Paused() const;
    int32_t VideoStreamIndex() const;
    void SetVideoStreamIndex(int32_t AValue);
    int32_t AudioStreamIndex() const;
    void SetAudioStreamIndex(int32_t AValue);
    int32_t SubtitleStreamIndex() const;
    void SetSubtitleStreamIndex(int32_t AValue);
    void SetAspectRatio(float AValue);
    void SetShowAudio(TShowAudio AValue);
    // The forced input format's short name; empty when FFmpeg detects it.
    std::string Format() const;
    // Throws Exception("Unknown input format: ...") for a name FFmpeg lacks.
    void SetFormat(const std::string& AValue);
    // The picture on the screen (before the first drawing, the first one
    // queued), converted to BGR, and its time in microseconds from the start
    // of the file (-1 and an empty bitmap with nothing open or no video; -1
    // and a black bitmap before any picture). The bitmap is the player's,
    // the same on every call; the next call overwrites it.
    TBitmap* CurrentFrame();
    TBitmap* CurrentFrame(int64_t& APTS);
    // CurrentFrame's conversion state and bitmap; made on its first call.
    std::unique_ptr<TRGBConvertContext> FRGBContext;
    // Seeks to APTS: microseconds from the start of the file (limited to
    // the duration), or a byte position with sfByte. With AWaitForSeekEnd
    // it returns once the seek is done and its first picture queued.
    void Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);
    void Seek(int APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd) {
        Seek(int64_t{APTS}, ASeekFlags, AWaitForSeekEnd);
    }
    // Seeks by ADelta seconds from the current position; with sfByte by
    // about as many bytes at the file's bit rate.
    void Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);
    // The position check: keeps CurrentPTS, reports positions and the end,
    // applies PlayTime. The play thread after refresh passes, and the video
    // decode thread at the end of its packets.
    void UpdatePosition();
};

// Publishes the settings; no behaviour of its own.
class TFFPlayer : public TCustomPlayer {};
