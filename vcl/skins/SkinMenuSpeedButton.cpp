/*
 * InstantPopup drops the menu on a press; SetSkinPopupMenu stores the TPopupMenu and gives its
 * Menu() to the button.
 */
#include "vcl/skins/SkinMenuSpeedButton.h"

#include "vcl/controls/Menus.h"

TbsSkinMenuSpeedButton::TbsSkinMenuSpeedButton(QWidget* parent, const QString& caption)
    : TbsSkinButton(parent, caption)
{
    setPopupMode(QToolButton::InstantPopup);
}

void TbsSkinMenuSpeedButton::SetSkinPopupMenu(TPopupMenu* menu)
{
    FMenu = menu;
    setMenu(menu ? menu->Menu() : nullptr);
}
