#pragma once
// A fake main window and the hidden settings form built on it the way the
// application builds it, with helpers that pick entries as a user would.

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "catalogue/WorkingParameters.h"
#include "settings_form/HiddenSettingsForm.h"
#include "settings_form/MainWindowView.h"

class TFakeMainWindow : public IMainWindowView {
public:
    TWorkingParameters& WorkingParameters() override { return Params; }
    QString OutputFolderText() const override { return Folder; }
    bool OverwriteOutputFile() const override { return Overwrite; }

    TWorkingParameters Params;
    QString Folder;
    bool Overwrite = false;
};

// Working parameters with no field at its default, so that any write shows.
inline TWorkingParameters MarkedParameters()
{
    TWorkingParameters params;
    params.All_Trant_Number = 7;
    params.Video_OutPutFileName = "/old/out.x";
    params.Video_AddFileName = "/in/clip.avi";
    params.Video_FileExt = ".old";
    params.Video_VideoCodec = "oldvideo";
    params.Video_AudioCodec = "oldaudio";
    params.Video_AudioChannels = "1";
    params.Video_AudioSampleRate = "7000";
    params.Video_FrameSize = "1*1";
    params.Video_FrameRate = "1";
    params.Video_FrameAspectRatio = "5:4";
    params.Video_VideoTag = "DIVX";
    params.Video_VideoFilters = "scale";
    params.Video_FileFormat = "oldformat";
    params.Video_TargetType = "oldtarget";
    params.Video_NormType = "oldnorm";
    params.Video_AudioVolume = "100";
    params.Video_CopyTimestamp = "1";
    params.Video_VideoBitrate = 1;
    params.Video_AudioBitrate = 2;
    params.Video_TimeStart = 3;
    params.Video_TimeLength = 4;
    params.Video_DisableVideo = true;
    return params;
}

// Picks a category, then a format entry in it, as a user does.
inline void Choose(TForm6& form, int category, int format)
{
    form.bsSkinOfficeComboBox2->SetItemIndex(category);
    form.bsSkinOfficeComboBox1->SetItemIndex(format);
}

// Shown texts and enabled states of the six option lists, in fill order.
inline QStringList ShownTexts(const TForm6& form)
{
    QStringList texts;
    for (TbsSkinComboBox* list : form.OptionCombos())
        texts << list->Text();
    return texts;
}
inline std::vector<bool> EnabledStates(const TForm6& form)
{
    std::vector<bool> enabled;
    for (TbsSkinComboBox* list : form.OptionCombos())
        enabled.push_back(list->isEnabled());
    return enabled;
}

class HiddenForm : public ::testing::Test {
protected:
    // Built and loaded, as TApplication::CreateForm does it.
    HiddenForm() { Form.Loaded(); }

    TFakeMainWindow MainWindow;
    TForm6 Form{MainWindow};
};
