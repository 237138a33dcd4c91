// The preview panel: opening the selected file, the player controls and the player's events.

#include "app/mainwindow/MainWindow.h"

void TForm1::Button31Click(QObject* Sender)
{
    // Filled by the preview panel.
}

QWidget* TForm1::FindScreenControl(const QString& AName) const
{
    // Filled by the preview panel.
    return nullptr;
}

void TForm1::bsSkinButton13Click(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::bsSkinButton14Click(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::bsSkinButton15Click(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::bsSkinButton16Click(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::bsSkinButton20Click(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::bsSkinSlider1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                    int Y)
{
    // Filled by the preview panel.
}

void TForm1::bsSkinSlider1MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y)
{
    // Filled by the preview panel.
}

void TForm1::TrackBar2Change(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::lvFilesClick(QObject* Sender)
{
    // Filled by the preview panel.
}

void TForm1::FFPlayerFileOpen(TCustomPlayer* Sender, int64_t ADuration, int32_t AFrameWidth,
                              int32_t AFrameHeight, int32_t& AScreenWidth, int32_t& AScreenHeight)
{
    // Filled by the preview panel.
}

void TForm1::FFPlayerPosition(TCustomPlayer* Sender, int64_t APTS)
{
    // Filled by the preview panel.
}

void TForm1::FFPlayerState(TCustomPlayer* Sender, TPlayState AState)
{
    // Filled by the preview panel.
}

void TForm1::FFPlayerHook(TCustomPlayer* Sender, TBitmap* ABitmap, int64_t APTS)
{
    // Filled by the preview panel.
}
