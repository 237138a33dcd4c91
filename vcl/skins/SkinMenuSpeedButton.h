#pragma once
// A toolbar button that drops down a pop-up menu when pressed.

#include "vcl/skins/SkinButton.h"

class TPopupMenu;

class TbsSkinMenuSpeedButton : public TbsSkinButton {
    Q_OBJECT
public:
    explicit TbsSkinMenuSpeedButton(QWidget* parent, const QString& caption = {});
    void SetSkinPopupMenu(TPopupMenu* menu);
    TPopupMenu* SkinPopupMenu() const { return FMenu; }

private:
    TPopupMenu* FMenu = nullptr;
};
