#pragma once
// A main window of its own for each preview test: a private program folder,
// recorded system actions, scripted dialogs, and the window shown on the X
// server so that the player draws into Panel6.

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/mainwindow/MainWindow.h"
#include "tests/player/support/ScreenPictures.h"
#include "vcl/services/RecordingSystemActions.h"
#include "vcl/services/ScriptedDialogs.h"

class TPreviewPanelWindow {
public:
    TPreviewPanelWindow();
    ~TPreviewPanelWindow();

    TForm1& Form() { return *FForm; }
    QString ProgramFolder() const { return FProgramFolder.path(); }
    TRecordingSystemActions& Actions() { return FActions; }
    TScriptedDialogs& Scripted() { return FDialogs; }

    // Hands a generated clip to the preview as a selected row does; the
    // player opens it off the window's thread.
    void Preview(const std::string& AClip);
    // The player's calls under way have ended.
    bool WaitForPlayer();
    // Waits until the paused preview shows its first picture in the panel.
    bool WaitFirstPicture();
    // The log memo holds this line.
    bool Logged(const QString& ALine) const;
    // Number of log lines equal to ALine.
    int LoggedCount(const QString& ALine) const;
    // A log line containing the text.
    bool LoggedPart(const QString& APart) const;

    // The frame number of the picture the player shows, and its time.
    int ShownFrame(int64_t& APTS);
    // The frame number read from Panel6 on the X server (-1 when none).
    int PanelFrame();
    // The panel as the X server shows it.
    QImage PanelShot();

private:
    QTemporaryDir FProgramFolder;
    TRecordingSystemActions FActions;
    TScriptedDialogs FDialogs;
    std::unique_ptr<TForm1> FForm;
};

// A test with a window of its own.
class PreviewTest : public ::testing::Test {
protected:
    // Opens the clip and waits for its first picture in the panel (a fatal
    // failure when it does not come).
    void OpenPaused(const std::string& AClip = "mpeg4_mp2.avi");

    TPreviewPanelWindow w;
    TForm1& form = w.Form();
};

// Keeps Qt events and the main thread's call queue running until ADone holds;
// false after ATimeoutMs.
bool WaitFor(const std::function<bool()>& ADone, int ATimeoutMs = 30000);
// Points SDL's disk sound driver (read when the device opens) at a new file
// in $HOME; returns its path.
std::string SoundFile(const std::string& AName);
// The mouse on the slider: press at AX, release there.
void DragSliderTo(TForm1& AForm, int AX);
