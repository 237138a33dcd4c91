// The preview panel: opening the selected file, the player controls and the player's events.

#include <QGuiApplication>
#include <QScreen>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/mainwindow/MainWindow.h"
#include "app/preview/PreviewPosition.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "vcl/core/Application.h"
#include "vcl/core/Utf8Text.h"

namespace {

// The value bsSkinSlider1_down_UP holds while the slider is not held; FFPlayerPosition moves the
// slider only then.
const QString SliderUp = QStringLiteral("UP");

// Refills one stream list; the first entries (if any) come before the streams.
void FillStreamList(TComboBox* AList, const QStringList& AFirst, const QStringList& AStreams,
                    bool AEnabled, const QString& ASelected)
{
    // Clearing first means a file with fewer streams leaves no old entries behind.
    AList->Items().Clear();
    for (const QString& text : AFirst + AStreams)
        AList->Items().Add(text);
    AList->setEnabled(AEnabled);
    // Selects the first item whose text equals ASelected; when none matches, no item is selected
    // here.
    for (int i = 0; i < AList->Items().Count(); ++i)
        if (AList->Items()[i] == ASelected) {
            AList->SetItemIndex(i);
            break;
        }
}

}  // namespace

void TForm1::Button31Click(QObject* Sender)
{
    // The screen control is looked up by the name shown in cboScreens; an empty name gives null,
    // and the file-open handler then uses the primary screen's size.
    FScreenControl = FindScreenControl(cboScreens->Text());
    OpenPreview();
}

void TForm1::OpenPreview()
{
    // Control values are read here and captured by value, because the first lambda reaches the
    // widgets only through MainThread::Synchronize.
    const int videoDriver = cboVideoDriver->ItemIndex();
    const int audioDriver = cboAudioDriver->ItemIndex();
    const std::u16string fileName = T_Movie_PLayer_FileName.toStdU16String();
    const bool paused = chkOpenPaused->Checked();
    // What went wrong, for the log.
    auto failure = std::make_shared<std::optional<std::string>>();
    FPreviewCalls.Run(
        [this, videoDriver, audioDriver, fileName, paused, failure] {
            TFFPlayer& player = FFPlayer;
            try {
                // The player's libraries are loaded on first use.
                if (!player.AVLibLoaded() && !player.LoadAVLib(ProgramFolder() + "/LibAV")) {
                    *failure = player.LastErrMsg();
                    return;
                }
                // Index 1 picks DirectDraw and index 2 picks GDI; any other index, including -1
                // with nothing selected, gives the default. The audio choice below works the same
                // way.
                player.SetVideoDriver(videoDriver == 1   ? vdDirectDraw
                                      : videoDriver == 2 ? vdGDI
                                                         : vdDefault);
                player.SetAudioDriver(audioDriver == 1   ? adDirectSound
                                      : audioDriver == 2 ? adWaveOut
                                                         : adDefault);
                // Stopping first delivers the old playback's psStop (which
                // switches the panel off) before the panel is switched on for
                // the new one.
                player.Stop(true);
                // Filled inside the Synchronize call with Panel6's native handle, which is passed
                // to Open as the surface to draw into.
                HWND screen = 0;
                // Nothing opens once the program ends.
                if (!MainThread::Synchronize([this, &screen] {
                        Panel6->SetSdlActive(true);
                        screen = Panel6->WindowHandle();
                    }))
                    return;
                // When paused is set, the file opens without starting playback.
                if (!player.Open(fileName, screen, paused))
                    *failure = player.LastErrMsg();
            } catch (const std::exception& error) {
                // An exception stops the player, so no half-opened playback remains, and its text
                // becomes the failure.
                player.Stop(true);
                *failure = error.what();
            }
        },
        [this, failure] {
            // On success there is nothing to do; a failure is logged and the panel is switched
            // back off, undoing SetSdlActive(true).
            if (!*failure)
                return;
            Log(Utf8Text(**failure));
            Panel6->SetSdlActive(false);
        });
}

void TForm1::StopPreview(std::function<void()> AThen)
{
    // The stop runs in FPreviewCalls' order, behind any open already started; AThen, when given,
    // runs afterwards through GuardUserEvent.
    FPreviewCalls.Run([this] { FFPlayer.Stop(true); },
                      [AThen = std::move(AThen)] {
                          if (AThen)
                              GuardUserEvent(AThen);
                      });
}

void TForm1::CallPreview(std::function<void(TFFPlayer&)> ACall)
{
    // Queued with Then behind FPreviewCalls' pending work, and run through GuardUserEvent against
    // the player.
    FPreviewCalls.Then(
        [this, ACall = std::move(ACall)] { GuardUserEvent([this, &ACall] { ACall(FFPlayer); }); });
}

QWidget* TForm1::FindScreenControl(const QString& AName) const
{
    // Panel6 sits inside the preview panel, so the search goes below the
    // direct children.
    if (AName.isEmpty())
        return nullptr;
    // Returns null when no widget has that object name.
    return Client()->findChild<QWidget*>(AName);
}

void TForm1::bsSkinButton13Click(QObject* Sender)
{
    CallPreview([](TFFPlayer& APlayer) { APlayer.Resume(); });
    // Focus goes back to the file list after the player button.
    lvFiles->setFocus();
}

void TForm1::bsSkinButton14Click(QObject* Sender)
{
    CallPreview([](TFFPlayer& APlayer) { APlayer.Pause(); });
    lvFiles->setFocus();
}

void TForm1::bsSkinButton15Click(QObject* Sender)
{
    // Replays only while a file is selected; OpenPreview opens the stored file name, not the
    // selection itself.
    if (!lvFiles->Selected())
        return;
    OpenPreview();
    lvFiles->setFocus();
}

void TForm1::bsSkinButton16Click(QObject* Sender)
{
    CallPreview([](TFFPlayer& APlayer) { APlayer.SetMute(true); });
    // The mute and unmute buttons swap places, so the visible one always offers the opposite
    // action.
    bsSkinButton20->setVisible(true);
    bsSkinButton16->setVisible(false);
}

void TForm1::bsSkinButton20Click(QObject* Sender)
{
    CallPreview([](TFFPlayer& APlayer) { APlayer.SetMute(false); });
    bsSkinButton16->setVisible(true);
    bsSkinButton20->setVisible(false);
}

void TForm1::bsSkinSlider1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                    int Y)
{
    // Any value other than "UP" stops position events from moving the slider while it is dragged.
    bsSkinSlider1_down_UP = QStringLiteral("Down");
    CallPreview([](TFFPlayer& APlayer) { APlayer.Pause(); });
}

void TForm1::bsSkinSlider1MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y)
{
    // The target comes from the slider's final value against its maximum and the file duration,
    // computed before the call is queued.
    const int64_t target =
        SeekTargetOf(FDuration, bsSkinSlider1->Value(), bsSkinSlider1->MaxValue());
    CallPreview([target](TFFPlayer& APlayer) {
        APlayer.Pause();
        APlayer.Seek(target, TSeekFlags{}, false);
        APlayer.Resume();
    });
    // Position updates resume only after the seek has been queued.
    bsSkinSlider1_down_UP = SliderUp;
}

void TForm1::TrackBar2Change(QObject* Sender)
{
    const int volume = TrackBar2->Position();
    CallPreview([volume](TFFPlayer& APlayer) { APlayer.SetAudioVolume(volume); });
}

void TForm1::lvFilesClick(QObject* Sender)
{
    // A click that leaves nothing selected stops the preview.
    if (!lvFiles->Selected())
        StopPreview();
}

void TForm1::FFPlayerFileOpen(TCustomPlayer* Sender, int64_t ADuration, int32_t AFrameWidth,
                              int32_t AFrameHeight, int32_t& AScreenWidth, int32_t& AScreenHeight)
{
    TAVProbe& probe = FFPlayer.AVProbe();
    Log(Utf8Text(probe.FileInfoText()));
    // The duration arrives in microseconds: 90500000 logs as 90.500000.
    Log(QString::asprintf("duration: %f, frame size: %dx%d",
                          static_cast<double>(ADuration) / 1000000.0, AFrameWidth, AFrameHeight));

    // The size handed back through the out parameters is the chosen screen control's size, or the
    // primary screen's when there is none.
    const QSize screen =
        FScreenControl ? FScreenControl->size() : QGuiApplication::primaryScreen()->size();
    AScreenWidth = screen.width();
    AScreenHeight = screen.height();

    FDuration = ADuration;
    Label2->SetCaption(DurationLabelText(ADuration));
    Label3->SetCaption(QStringLiteral("0.0"));

    bsSkinSlider1->SetIncrement(5);
    // The slider's range equals its pixel width, one step per pixel, and SliderValueAt maps
    // positions onto that range.
    bsSkinSlider1->SetMaxValue(bsSkinSlider1->width());
    bsSkinSlider1->SetValue(0);

    QStringList videos, audios, subtitles;
    // Each stream goes into at most one list, with video tested first; names carry the stream's
    // index in the file, such as Video#0 or Audio#1.
    for (int i = 0; i < probe.StreamCount(); ++i) {
        if (probe.IsVideoStream(i))
            videos << QString::asprintf("Video#%d", i);
        else if (probe.IsAudioStream(i))
            audios << QString::asprintf("Audio#%d", i);
        else if (probe.IsSubtitleStream(i))
            subtitles << QString::asprintf("Subtitle#%d", i);
    }
    const int videoIndex = FFPlayer.VideoStreamIndex();
    const int audioIndex = FFPlayer.AudioStreamIndex();
    const bool showsVideo = videoIndex >= 0;
    // A list is enabled only with two or more choices and an active stream, and it selects the
    // entry naming the player's current index, so -1 selects nothing.
    FillStreamList(cboVideo, {}, videos, videos.size() >= 2 && showsVideo,
                   QString::asprintf("Video#%d", videoIndex));
    FillStreamList(cboAudio, {}, audios, audios.size() >= 2 && audioIndex >= 0,
                   QString::asprintf("Audio#%d", audioIndex));
    const bool subtitlesOn = !subtitles.isEmpty() && showsVideo;
    // Subtitles are listed only while a video stream shows, behind a leading "Subtitle#-1" entry,
    // which is selected when the player's subtitle index is -1.
    FillStreamList(
        cboSubtitle, subtitlesOn ? QStringList{QStringLiteral("Subtitle#-1")} : QStringList{},
        subtitles, subtitlesOn,
        subtitlesOn ? QString::asprintf("Subtitle#%d", FFPlayer.SubtitleStreamIndex()) : QString());
}

void TForm1::FFPlayerPosition(TCustomPlayer* Sender, int64_t APTS)
{
    // Ignored while the slider is held.
    if (bsSkinSlider1_down_UP != SliderUp)
        return;
    Label3->SetCaption(SecondsText(APTS));
    // When SliderValueAt gives no value, the slider stays where it is.
    if (const auto value = SliderValueAt(APTS, FDuration, bsSkinSlider1->MaxValue()))
        bsSkinSlider1->SetValue(*value);
}

void TForm1::FFPlayerState(TCustomPlayer* Sender, TPlayState AState)
{
    Log(PlayStateName(AState));
    // Changes the style only when it differs from the current one.
    const auto setStyle = [this](TFormStyle AStyle) {
        if (FormStyle() != AStyle)
            SetFormStyle(AStyle);
    };
    switch (AState) {
    case psPlay:
    case psResume:
        // Stays on top during playback only when that box is checked; pause, step and stop go back
        // to the normal style.
        if (chkStayOnTop->Checked())
            setStyle(TFormStyle::fsStayOnTop);
        break;
    case psPause:
    case psStep:
        setStyle(TFormStyle::fsNormal);
        break;
    case psStop:
        setStyle(TFormStyle::fsNormal);
        // Back to black at once, so the last picture does not stay.
        Panel6->SetSdlActive(false);
        // repaint draws at once instead of waiting for the event loop.
        Panel6->repaint();
        break;
    case psEnd:
        // Not when the playback is being stopped or replaced.
        if (!PreviewIdle())
            break;
        // At the end of the file, seeks back to the start with sfAny and pauses, so playing again
        // starts over.
        FFPlayer.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
        FFPlayer.Pause();
        break;
    }
}

void TForm1::FFPlayerHook(TCustomPlayer* Sender, TBitmap* ABitmap, int64_t APTS)
{
    // The player's Hook stays off, so this never runs.
}
