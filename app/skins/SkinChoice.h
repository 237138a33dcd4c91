#pragma once
// The skin choice of the main window: reading "SetSkin" at start-up, writing
// it, and the skin dialog. The skin applies to the whole application, so
// every form follows it.

#include "app/settings/Settings.h"
#include "vcl/skins/Skins.h"

class QWidget;

// Reads "SetSkin" and applies it. Without a settings file "0" is written and
// the current skin stays; a missing or unusable value is written back as
// "0" and skin 0 applied.
void ReadSkinSetting(TSettings& settings, TbsSkinData& skinData);
// Writes the current skin index as "SetSkin".
void WriteSkinSetting(TSettings& settings, const TbsSkinData& skinData);
// The skin dialog with the current skin preselected; a confirmed choice is
// applied. The index is written in every case, also after Cancel.
void ChooseSkin(QWidget* parent, TSettings& settings, TbsSkinData& skinData);
