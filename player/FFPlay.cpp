// The component's face: its operations and properties, handed on to the
// core that holds the player's state.
#include "player/FFPlay.h"

#include <algorithm>

#include "engine/runtime/LibrarySet.h"
#include "player/core/PlayerCore.h"

// The friend accessor that lets the player's own routines reach the core. The core is made in the
// constructor, so the dereference needs no check.
TPlayerCore& PlayerCoreOf(TCustomPlayer& APlayer)
{
    return *APlayer.FCore;
}

// The core is given the component it serves and is owned by it alone through FCore.
TCustomPlayer::TCustomPlayer() : FCore(std::make_unique<TPlayerCore>(*this))
{}

// Teardown order: handlers are cleared first, then the playback is stopped and waited for, then
// every player thread is joined. Only after the body does FCore's destructor free the core those
// threads used.
TCustomPlayer::~TCustomPlayer()
{
    // The owner hears nothing more from the stopping threads.
    SetOnPosition({});
    SetOnState({});
    SetOnHook({});
    FCore->Stop(true);
    // Every thread of the player refers to it: wait however long it takes.
    FCore->FinishPlayThreads(InfiniteWait);
}

bool TCustomPlayer::AVLibLoaded() const
{
    return FCore->AVLibLoaded();
}
bool TCustomPlayer::LoadAVLib(const std::string& APath)
{
    return FCore->LoadAVLib(APath);
}
// Unlike loading, unloading bypasses the core and hands the player's library set straight to the
// engine loader.
void TCustomPlayer::UnloadAVLib()
{
    UnloadLibrarySet(PlayerLibraries);
}

// Open and Stop only forward. Stopping a running playback before an open, and refusing to run
// inside the player's own waits, are the core's work.
bool TCustomPlayer::Open(const std::u16string& AFileName, HWND AScreenHandle, bool APaused)
{
    return FCore->Open(AFileName, AScreenHandle, APaused);
}
bool TCustomPlayer::Stop(bool AWaitForStop)
{
    return FCore->Stop(AWaitForStop);
}

// Properties.
const std::string& TCustomPlayer::About() const
{
    return FCore->FAbout;
}
void TCustomPlayer::SetAbout(const std::string& AValue)
{
    FCore->FAbout = AValue;
}
// Returned as a copy rather than a reference, unlike the other text properties, since the message
// can be replaced while the caller keeps it.
std::string TCustomPlayer::LastErrMsg() const
{
    return FCore->LastErrMsg();
}
const std::u16string& TCustomPlayer::FileName() const
{
    return FCore->Finput_filename;
}
HWND TCustomPlayer::ScreenHandle() const
{
    return FCore->FScreenHandle;
}
TPlayState TCustomPlayer::PlayState() const
{
    return FCore->FState;
}
// CurrentPTS is the core's last recorded position, read without going to the playback record.
int64_t TCustomPlayer::CurrentPTS() const
{
    return FCore->FCurrentPTS;
}
bool TCustomPlayer::Seeking() const
{
    // With no playback open the record pointer is null, and the player reports that it is not
    // seeking.
    const TVideoState* is = FCore->FVideoState;
    return is && is->Seek.Seeking();
}
bool TCustomPlayer::FullScreen() const
{
    return FCore->Fis_full_screen;
}
TAVProbe& TCustomPlayer::AVProbe()
{
    return *FCore->FAVProbe;
}

float TCustomPlayer::AspectRatio() const
{
    return FCore->FAspectRatio;
}
TAudioDriver TCustomPlayer::AudioDriver() const
{
    return FCore->FAudioDriver;
}
void TCustomPlayer::SetAudioDriver(TAudioDriver AValue)
{
    FCore->FAudioDriver = AValue;
}
TVideoDriver TCustomPlayer::VideoDriver() const
{
    return FCore->FVideoDriver;
}
void TCustomPlayer::SetVideoDriver(TVideoDriver AValue)
{
    FCore->FVideoDriver = AValue;
}
TAudioVolume TCustomPlayer::AudioVolume() const
{
    return FCore->FAudioVolume;
}
void TCustomPlayer::SetAudioVolume(int AValue)
{
    // The volume is clamped to 0..128 before the cast: 200 becomes 128 and -5 becomes 0.
    FCore->FAudioVolume = static_cast<TAudioVolume>(std::clamp(AValue, 0, 128));
}
bool TCustomPlayer::Mute() const
{
    return FCore->FMute;
}
void TCustomPlayer::SetMute(bool AValue)
{
    FCore->FMute = AValue;
}
bool TCustomPlayer::DisableAudio() const
{
    return FCore->Faudio_disable;
}
void TCustomPlayer::SetDisableAudio(bool AValue)
{
    FCore->Faudio_disable = AValue;
}
bool TCustomPlayer::DisableVideo() const
{
    return FCore->Fvideo_disable;
}
void TCustomPlayer::SetDisableVideo(bool AValue)
{
    FCore->Fvideo_disable = AValue;
}
bool TCustomPlayer::DisableDisplay() const
{
    return FCore->Fdisplay_disable;
}
void TCustomPlayer::SetDisableDisplay(bool AValue)
{
    FCore->Fdisplay_disable = AValue;
}
int32_t TCustomPlayer::FrameWidth() const
{
    // Frame and screen sizes are stored values; the setters do nothing beyond storing them.
    return FCore->Fframe_width;
}
void TCustomPlayer::SetFrameWidth(int32_t AValue)
{
    FCore->Fframe_width = AValue;
}
int32_t TCustomPlayer::FrameHeight() const
{
    return FCore->Fframe_height;
}
void TCustomPlayer::SetFrameHeight(int32_t AValue)
{
    FCore->Fframe_height = AValue;
}
int32_t TCustomPlayer::ScreenWidth() const
{
    return FCore->Fscreen_width;
}
void TCustomPlayer::SetScreenWidth(int32_t AValue)
{
    FCore->Fscreen_width = AValue;
}
int32_t TCustomPlayer::ScreenHeight() const
{
    return FCore->Fscreen_height;
}
void TCustomPlayer::SetScreenHeight(int32_t AValue)
{
    FCore->Fscreen_height = AValue;
}
bool TCustomPlayer::Hook() const
{
    return FCore->FHook;
}
void TCustomPlayer::SetHook(bool AValue)
{
    FCore->FHook = AValue;
}
bool TCustomPlayer::TriggerEventInMainThread() const
{
    return FCore->FTriggerEventInMainThread;
}
void TCustomPlayer::SetTriggerEventInMainThread(bool AValue)
{
    FCore->FTriggerEventInMainThread = AValue;
}
TShowAudio TCustomPlayer::ShowAudio() const
{
    // ShowAudio and AspectRatio have only getters here; their setters are declared with the
    // control operations of the open playback.
    return FCore->FShowAudio;
}
Tav_sync_type TCustomPlayer::av_sync_type() const
{
    return FCore->Fav_sync_type;
}
void TCustomPlayer::Setav_sync_type(Tav_sync_type AValue)
{
    FCore->Fav_sync_type = AValue;
}
int64_t TCustomPlayer::start_time() const
{
    return FCore->Fstart_time;
}
void TCustomPlayer::Setstart_time(int64_t AValue)
{
    FCore->Fstart_time = AValue;
}
int32_t TCustomPlayer::seek_by_bytes() const
{
    return FCore->Fseek_by_bytes;
}
void TCustomPlayer::Setseek_by_bytes(int32_t AValue)
{
    FCore->Fseek_by_bytes = AValue;
}
bool TCustomPlayer::genpts() const
{
    return FCore->Fgenpts;
}
void TCustomPlayer::Setgenpts(bool AValue)
{
    FCore->Fgenpts = AValue;
}
int32_t TCustomPlayer::wanted_stream(AVMediaType AType) const
{
    // wanted_stream indexes by media type; in TPlaybackOwner the slot is Fwanted_stream[AType +
    // 1], so types -1 to 5 map to slots 0 to 6.
    return FCore->wanted_stream(AType);
}
void TCustomPlayer::Setwanted_stream(AVMediaType AType, int32_t AValue)
{
    // The core hands back a reference to the stored value, so assigning through the call sets the
    // property.
    FCore->wanted_stream(AType) = AValue;
}
int64_t TCustomPlayer::PlayTime() const
{
    return FCore->FPlayTime;
}
void TCustomPlayer::SetPlayTime(int64_t AValue)
{
    FCore->FPlayTime = AValue;
}
TRepeatType TCustomPlayer::RepeatType() const
{
    return FCore->FRepeatType;
}
void TCustomPlayer::SetRepeatType(TRepeatType AValue)
{
    FCore->FRepeatType = AValue;
}
bool TCustomPlayer::VerticalFlip() const
{
    return FCore->FVerticalFlip;
}
void TCustomPlayer::SetVerticalFlip(bool AValue)
{
    FCore->FVerticalFlip = AValue;
}
const std::string& TCustomPlayer::VideoFilters() const
{
    return FCore->Fvfilters;
}
void TCustomPlayer::SetVideoFilters(const std::string& AValue)
{
    FCore->Fvfilters = AValue;
}

// Events.
void TCustomPlayer::SetOnFileOpen(TFileOpenEvent AHandler)
{
    // Only the open handler is a plain assignment; the position, state and hook handlers are
    // replaced through their slots' Set.
    FCore->FOnFileOpen = std::move(AHandler);
}
void TCustomPlayer::SetOnPosition(TPositionEvent AHandler)
{
    FCore->FOnPosition.Set(std::move(AHandler));
}
void TCustomPlayer::SetOnState(TPlayStateEvent AHandler)
{
    FCore->FOnState.Set(std::move(AHandler));
}
void TCustomPlayer::SetOnHook(THookEvent AHandler)
{
    FCore->FOnHook.Set(std::move(AHandler));
}
// These two forward to the core for callers that hold only the component.
void TCustomPlayer::SetPlayState(TPlayState AState)
{
    FCore->SetPlayState(AState);
}
void TCustomPlayer::ReportError(const std::string& AMsg, bool ASetLastErrMsg)
{
    FCore->ReportError(AMsg, ASetLastErrMsg);
}
