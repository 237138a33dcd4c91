// The preview panel: opening the selected file, the player controls and the player's events.

#include <QGuiApplication>
#include <QScreen>

#include "app/mainwindow/MainWindow.h"
#include "app/preview/PreviewPosition.h"
#include "platform/Paths.h"
#include "vcl/core/Utf8Text.h"

namespace {

const QString SliderUp = QStringLiteral("UP");

// Opens the previewed file into Panel6; a failure goes to the log and leaves
// the panel black.
void OpenInPanel(TForm1& form)
{
    // Stopping first delivers the old playback's psStop (which switches the
    // panel off) before the panel is switched on for the new one.
    form.FFPlayer.Stop(true);
    form.Panel6->SetSdlActive(true);
    if (!form.FFPlayer.Open(form.T_Movie_PLayer_FileName.toStdU16String(),
                            form.Panel6->WindowHandle(), form.chkOpenPaused->Checked())) {
        form.Log(Utf8Text(form.FFPlayer.LastErrMsg()));
        form.Panel6->SetSdlActive(false);
    }
}

// Refills one stream list; the first entries (if any) come before the streams.
void FillStreamList(TComboBox* AList, const QStringList& AFirst, const QStringList& AStreams,
                    bool AEnabled, const QString& ASelected)
{
    AList->Items().Clear();
    for (const QString& text : AFirst + AStreams)
        AList->Items().Add(text);
    AList->setEnabled(AEnabled);
    for (int i = 0; i < AList->Items().Count(); ++i)
        if (AList->Items()[i] == ASelected) {
            AList->SetItemIndex(i);
            break;
        }
}

}  // namespace

void TForm1::Button31Click(QObject* Sender)
{
    if (!FFPlayer.AVLibLoaded() && !FFPlayer.LoadAVLib(ProgramFolder() + "/LibAV")) {
        Log(Utf8Text(FFPlayer.LastErrMsg()));
        return;
    }
    FScreenControl = FindScreenControl(cboScreens->Text());
    const int videoDriver = cboVideoDriver->ItemIndex();
    FFPlayer.SetVideoDriver(videoDriver == 1 ? vdDirectDraw : videoDriver == 2 ? vdGDI : vdDefault);
    const int audioDriver = cboAudioDriver->ItemIndex();
    FFPlayer.SetAudioDriver(audioDriver == 1   ? adDirectSound
                            : audioDriver == 2 ? adWaveOut
                                               : adDefault);
    OpenInPanel(*this);
}

QWidget* TForm1::FindScreenControl(const QString& AName) const
{
    // Panel6 sits inside the preview panel, so the search goes below the
    // direct children.
    if (AName.isEmpty())
        return nullptr;
    return Client()->findChild<QWidget*>(AName);
}

void TForm1::bsSkinButton13Click(QObject* Sender)
{
    FFPlayer.Resume();
    lvFiles->setFocus();
}

void TForm1::bsSkinButton14Click(QObject* Sender)
{
    FFPlayer.Pause();
    lvFiles->setFocus();
}

void TForm1::bsSkinButton15Click(QObject* Sender)
{
    if (!lvFiles->Selected())
        return;
    try {
        FFPlayer.Stop(true);
        OpenInPanel(*this);
        lvFiles->setFocus();
    } catch (const std::exception& error) {
        FFPlayer.Stop(true);
        Log(Utf8Text(error.what()));
    }
}

void TForm1::bsSkinButton16Click(QObject* Sender)
{
    FFPlayer.SetMute(true);
    bsSkinButton20->setVisible(true);
    bsSkinButton16->setVisible(false);
}

void TForm1::bsSkinButton20Click(QObject* Sender)
{
    FFPlayer.SetMute(false);
    bsSkinButton16->setVisible(true);
    bsSkinButton20->setVisible(false);
}

void TForm1::bsSkinSlider1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                    int Y)
{
    bsSkinSlider1_down_UP = QStringLiteral("Down");
    FFPlayer.Pause();
}

void TForm1::bsSkinSlider1MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y)
{
    FFPlayer.Pause();
    FFPlayer.Seek(SeekTargetOf(FDuration, bsSkinSlider1->Value(), bsSkinSlider1->MaxValue()),
                  TSeekFlags{}, false);
    FFPlayer.Resume();
    bsSkinSlider1_down_UP = SliderUp;
}

void TForm1::TrackBar2Change(QObject* Sender)
{
    FFPlayer.SetAudioVolume(TrackBar2->Position());
}

void TForm1::lvFilesClick(QObject* Sender)
{
    if (!lvFiles->Selected())
        FFPlayer.Stop(true);
}

void TForm1::FFPlayerFileOpen(TCustomPlayer* Sender, int64_t ADuration, int32_t AFrameWidth,
                              int32_t AFrameHeight, int32_t& AScreenWidth, int32_t& AScreenHeight)
{
    TAVProbe& probe = FFPlayer.AVProbe();
    Log(Utf8Text(probe.FileInfoText()));
    Log(QString::asprintf("duration: %f, frame size: %dx%d",
                          static_cast<double>(ADuration) / 1000000.0, AFrameWidth, AFrameHeight));

    const QSize screen =
        FScreenControl ? FScreenControl->size() : QGuiApplication::primaryScreen()->size();
    AScreenWidth = screen.width();
    AScreenHeight = screen.height();

    FDuration = ADuration;
    Label2->SetCaption(DurationLabelText(ADuration));
    Label3->SetCaption(QStringLiteral("0.0"));

    bsSkinSlider1->SetIncrement(5);
    bsSkinSlider1->SetMaxValue(bsSkinSlider1->width());
    bsSkinSlider1->SetValue(0);

    QStringList videos, audios, subtitles;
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
    FillStreamList(cboVideo, {}, videos, videos.size() >= 2 && showsVideo,
                   QString::asprintf("Video#%d", videoIndex));
    FillStreamList(cboAudio, {}, audios, audios.size() >= 2 && audioIndex >= 0,
                   QString::asprintf("Audio#%d", audioIndex));
    const bool subtitlesOn = !subtitles.isEmpty() && showsVideo;
    FillStreamList(
        cboSubtitle, subtitlesOn ? QStringList{QStringLiteral("Subtitle#-1")} : QStringList{},
        subtitles, subtitlesOn,
        subtitlesOn ? QString::asprintf("Subtitle#%d", FFPlayer.SubtitleStreamIndex()) : QString());
}

void TForm1::FFPlayerPosition(TCustomPlayer* Sender, int64_t APTS)
{
    if (bsSkinSlider1_down_UP != SliderUp)
        return;
    Label3->SetCaption(SecondsText(APTS));
    if (const auto value = SliderValueAt(APTS, FDuration, bsSkinSlider1->MaxValue()))
        bsSkinSlider1->SetValue(*value);
}

void TForm1::FFPlayerState(TCustomPlayer* Sender, TPlayState AState)
{
    Log(PlayStateName(AState));
    const auto setStyle = [this](TFormStyle style) {
        if (FormStyle() != style)
            SetFormStyle(style);
    };
    switch (AState) {
    case psPlay:
    case psResume:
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
        Panel6->repaint();
        break;
    case psEnd:
        FFPlayer.Seek(int64_t{0}, TSeekFlags{TSeekFlag::sfAny}, false);
        FFPlayer.Pause();
        break;
    }
}

void TForm1::FFPlayerHook(TCustomPlayer* Sender, TBitmap* ABitmap, int64_t APTS)
{
    // The player's Hook stays off, so this never runs.
}
