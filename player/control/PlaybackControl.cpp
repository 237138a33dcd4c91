// The owner's control operations on the open playback: pause and step, the
// audio display mode, stream choice, picture shape and the forced format.
#include <string>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/TextCodec.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/demux/DemuxThread.h"
#include "player/demux/StreamSwitch.h"
#include "player/display/PauseToggle.h"
#include "player/display/PauseWake.h"

namespace {

// Media types of the stream index properties.
constexpr int32_t MediaVideo = 0;
constexpr int32_t MediaAudio = 1;
constexpr int32_t MediaSubtitle = 3;

int32_t StreamIndexOf(const TPlayerCore& APlayer, const std::atomic<int32_t> TVideoState::*AField)
{
    const TVideoState* is = APlayer.FVideoState;
    return is ? (is->*AField).load() : -1;
}

void SwitchTo(TPlayerCore& APlayer, const std::atomic<int32_t> TVideoState::*AField, int32_t AType,
              int32_t AValue)
{
    TVideoState* is = APlayer.FVideoState;
    if (!is || AValue == (is->*AField).load())
        return;
    // A refusal is reported by the switch itself.
    SwitchStream(is, AType, AValue);
}

}  // namespace

void TCustomPlayer::Pause()
{
    TVideoState* is = FCore->FVideoState;
    if (!is || is->paused != 0)
        return;
    // First: a step's picture decoded meanwhile would toggle the pause again.
    FCore->Fstep = false;
    ToggleStreamPause(is);
    FCore->ReportCommandState(psPause);
}

// The resume is reported before it takes effect: the playback may end at
// once (a file of one picture), and a state report overwrites the one before
// it that is not yet delivered, so the end must come after the resume.
void TCustomPlayer::Resume()
{
    TVideoState* is = FCore->FVideoState;
    if (!is || is->paused == 0)
        return;
    FCore->Fstep = false;
    FCore->ReportCommandState(psResume);
    ToggleStreamPause(is);
}

void TCustomPlayer::TogglePause()
{
    TVideoState* is = FCore->FVideoState;
    if (!is)
        return;
    FCore->Fstep = false;
    if (is->paused != 0) {
        FCore->ReportCommandState(psResume);
        ToggleStreamPause(is);
        return;
    }
    ToggleStreamPause(is);
    FCore->ReportCommandState(is->paused != 0 ? psPause : psResume);
}

void TCustomPlayer::StepToNextFrame()
{
    TVideoState* is = FCore->FVideoState;
    if (!is)
        return;
    if (is->paused != 0)
        ToggleStreamPause(is);
    // A second step before the first has paused again reports nothing.
    if (!FCore->Fstep.exchange(true))
        FCore->ReportCommandState(psStep);
}

void TCustomPlayer::ToggleAudioDisplay()
{
    TVideoState* is = FCore->FVideoState;
    if (!is)
        return;
    is->show_audio = (is->show_audio + 1) % 3;
    // Only the play thread draws on the surface.
    is->clear_display = 1;
    WakePausedThreads(is);
}

bool TCustomPlayer::Paused() const
{
    const TVideoState* is = FCore->FVideoState;
    return !is || is->paused != 0;
}

int32_t TCustomPlayer::VideoStreamIndex() const
{
    return StreamIndexOf(*FCore, &TVideoState::video_stream);
}
int32_t TCustomPlayer::AudioStreamIndex() const
{
    return StreamIndexOf(*FCore, &TVideoState::audio_stream);
}
int32_t TCustomPlayer::SubtitleStreamIndex() const
{
    return StreamIndexOf(*FCore, &TVideoState::subtitle_stream);
}

void TCustomPlayer::SetVideoStreamIndex(int32_t AValue)
{
    SwitchTo(*FCore, &TVideoState::video_stream, MediaVideo, AValue);
}
void TCustomPlayer::SetAudioStreamIndex(int32_t AValue)
{
    SwitchTo(*FCore, &TVideoState::audio_stream, MediaAudio, AValue);
}
void TCustomPlayer::SetSubtitleStreamIndex(int32_t AValue)
{
    SwitchTo(*FCore, &TVideoState::subtitle_stream, MediaSubtitle, AValue);
}

void TCustomPlayer::SetAspectRatio(float AValue)
{
    if (AValue == FCore->FAspectRatio)
        return;
    FCore->FAspectRatio = AValue;
    // The play thread opens the surface anew in the new shape.
    if (TVideoState* is = FCore->FVideoState)
        PushReopenEvent(is);
}

void TCustomPlayer::SetShowAudio(TShowAudio AValue)
{
    FCore->FShowAudio = AValue;
    TVideoState* is = FCore->FVideoState;
    if (is && is->audio_st.load() && !FCore->Fdisplay_disable) {
        is->show_audio = AValue;
        WakePausedThreads(is);
    }
}

std::string TCustomPlayer::Format() const
{
    return FCore->Ffile_iformat ? FCore->Ffile_iformat->name : "";
}

void TCustomPlayer::SetFormat(const std::string& AValue)
{
    if (!AVLibLoaded()) {
        FCore->ReportError("libav or libsdl not loaded.", true);
        return;
    }
    const std::optional<std::string> name = Utf8ToLocale(AValue);
    const AVInputFormat* format = name ? ffapi::av_find_input_format(name->c_str()) : nullptr;
    if (!format)
        throw Exception(::Format("Unknown input format: %s", AValue.c_str()));
    FCore->Ffile_iformat = format;
}
