#pragma once
// The settings side of the main window's start-up, in its order: the output
// folder, the skin, then the options dialog's creation.

#include <QString>
#include <memory>

#include "app/options_dialog/OptionsDialog.h"
#include "app/settings/Settings.h"
#include "app/skins/SkinChoice.h"
#include "engine/component/FFmpegVCL.h"
#include "vcl/skins/Skins.h"

struct TStartUp {
    explicit TStartUp(TSettings& settings)
    {
        OutputFolder = settings.ReadFolder(SettingKeys::OutPath);
        ReadSkinSetting(settings, Skin);
        Dialog = std::make_unique<TForm5>(DURUR, settings);
        Dialog->Loaded();
    }

    TFFmpegVCL DURUR;
    TbsSkinData Skin;
    QString OutputFolder;
    std::unique_ptr<TForm5> Dialog;
};
