/*
 * Connects the skin data to the SetSkin key. ReadSkinSetting applies the stored index,
 * WriteSkinSetting stores the current one, and ChooseSkin runs the dialog and then stores the
 * result.
 */
#include "app/skins/SkinChoice.h"

#include "vcl/services/Dialogs.h"

void ReadSkinSetting(TSettings& settings, TbsSkinData& skinData)
{
    if (!TSettings::FileExists()) {
        settings.Write(SettingKeys::SetSkin, SettingKeys::SetSkin.Default());
        return;
    }
    // ReadOrRepair returns only an index SkinIndex accepted, so toInt yields a skin in range.
    skinData.SetSkinIndex(settings.ReadOrRepair(SettingKeys::SetSkin).toInt());
}

void WriteSkinSetting(TSettings& settings, const TbsSkinData& skinData)
{
    settings.Write(SettingKeys::SetSkin, QString::number(skinData.SkinIndex()));
}

void ChooseSkin(QWidget* parent, TSettings& settings, TbsSkinData& skinData)
{
    if (const std::optional<int> chosen = Dialogs().SelectSkin(parent, QStringLiteral("选择皮肤"),
                                                               SkinNames(), skinData.SkinIndex()))
        skinData.SetSkinIndex(*chosen);
    WriteSkinSetting(settings, skinData);
}
