#pragma once
// The player component: plays one media file at a time into a window that
// its owner names by handle (an X11 window id; 0 lets SDL open its own), and
// reports position and play state through events.

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/avutil.h>
}

#include "engine/common/FFUtils.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFBaseComponent.h"
#include "player/PlayerTypes.h"

struct TPlayerCore;

class TCustomPlayer : public TFFBaseComponent {
public:
    // --- FFPlay.cpp: creation, libraries, opening, properties and events ---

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
    const std::string& About() const;
    void SetAbout(const std::string& AValue);
    std::string LastErrMsg() const;
    const std::u16string& FileName() const;
    HWND ScreenHandle() const;
    TPlayState PlayState() const;
    int64_t CurrentPTS() const;
    bool Seeking() const;
    bool FullScreen() const;
    // The prober bound to the open file's format context (main thread).
    TAVProbe& AVProbe();

    float AspectRatio() const;
    TAudioDriver AudioDriver() const;
    void SetAudioDriver(TAudioDriver AValue);
    TVideoDriver VideoDriver() const;
    void SetVideoDriver(TVideoDriver AValue);
    TAudioVolume AudioVolume() const;
    void SetAudioVolume(int AValue);
    bool Mute() const;
    void SetMute(bool AValue);
    bool DisableAudio() const;
    void SetDisableAudio(bool AValue);
    bool DisableVideo() const;
    void SetDisableVideo(bool AValue);
    bool DisableDisplay() const;
    void SetDisableDisplay(bool AValue);
    int32_t FrameWidth() const;
    void SetFrameWidth(int32_t AValue);
    int32_t FrameHeight() const;
    void SetFrameHeight(int32_t AValue);
    int32_t ScreenWidth() const;
    void SetScreenWidth(int32_t AValue);
    int32_t ScreenHeight() const;
    void SetScreenHeight(int32_t AValue);
    bool Hook() const;
    void SetHook(bool AValue);
    bool TriggerEventInMainThread() const;
    void SetTriggerEventInMainThread(bool AValue);
    TShowAudio ShowAudio() const;
    Tav_sync_type av_sync_type() const;
    void Setav_sync_type(Tav_sync_type AValue);
    int64_t start_time() const;
    void Setstart_time(int64_t AValue);
    int32_t seek_by_bytes() const;
    void Setseek_by_bytes(int32_t AValue);
    bool genpts() const;
    void Setgenpts(bool AValue);
    int32_t wanted_stream(AVMediaType AType) const;
    void Setwanted_stream(AVMediaType AType, int32_t AValue);
    int64_t PlayTime() const;
    void SetPlayTime(int64_t AValue);
    TRepeatType RepeatType() const;
    void SetRepeatType(TRepeatType AValue);
    bool VerticalFlip() const;
    void SetVerticalFlip(bool AValue);
    const std::string& VideoFilters() const;
    void SetVideoFilters(const std::string& AValue);

    // Events. Set and cleared on the owner's thread.
    void SetOnFileOpen(TFileOpenEvent AHandler);
    void SetOnPosition(TPositionEvent AHandler);
    void SetOnState(TPlayStateEvent AHandler);
    void SetOnHook(THookEvent AHandler);

    // Records a state change and queues its report for the event thread.
    // Any thread.
    void SetPlayState(TPlayState AState);
    // The player's one error reporter: logs AMsg at llError with the player
    // as sender and, when asked, keeps it in LastErrMsg.
    void ReportError(const std::string& AMsg, bool ASetLastErrMsg);

    // --- control/PlaybackControl.cpp ---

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
    // --- control/CurrentFrame.cpp ---

    // The picture on the screen (before the first drawing, and after a seek
    // until its first picture is drawn, the one queued next), converted to BGR, and its time in
    // microseconds from the start of the file (-1 and an empty bitmap with nothing open or no
    // video; -1 and a black bitmap before any picture). The bitmap is the player's, the same on
    // every call; the next call overwrites it.
    TBitmap* CurrentFrame();
    TBitmap* CurrentFrame(int64_t& APTS);
    // --- control/SeekOperations.cpp ---

    // Seeks to APTS: microseconds from the start of the file (limited to
    // the duration), or a byte position with sfByte. With AWaitForSeekEnd
    // it returns once the seek is done and its first picture queued.
    void Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);
    void Seek(int APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
    {
        Seek(int64_t{APTS}, ASeekFlags, AWaitForSeekEnd);
    }
    // Seeks by ADelta seconds from the current position; with sfByte by
    // about as many bytes at the file's bit rate.
    void Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);

private:
    friend TPlayerCore& PlayerCoreOf(TCustomPlayer& APlayer);

    // Everything else: the player's threads and routines work on it.
    std::unique_ptr<TPlayerCore> FCore;
};

// Publishes the settings; no behaviour of its own.
class TFFPlayer : public TCustomPlayer {};
