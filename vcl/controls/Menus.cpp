/*
 * Wraps each menu entry around a QAction it owns, and gives the entry a QMenu when its first child
 * is added. TMainMenu and TPopupMenu hold the top-level items in a form's menu bar or in a pop-up
 * QMenu. Items own their children through unique_ptr, and each destructor clears its child list
 * first. A trigger runs Click through GuardUserEvent, and Click runs OnClick only when the item is
 * enabled.
 */
#include "vcl/controls/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "vcl/core/Application.h"
#include "vcl/core/Form.h"

namespace {
const QString SeparatorCaption = QStringLiteral("-");
}

TMenuItem::TMenuItem(const QString& caption) : FAction(std::make_unique<QAction>())
{
    SetCaption(caption);
    // Qt toggles a checkable action before emitting triggered. Resetting the action to FChecked
    // undoes that, so the mark changes only through SetChecked.
    QObject::connect(FAction.get(), &QAction::triggered, [this] {
        // The check mark follows Checked only; handlers set it themselves.
        FAction->setChecked(FChecked);
        GuardUserEvent([this] { Click(); });
    });
}

TMenuItem::~TMenuItem()
{
    // The children go first, while this item's action and submenu still exist. The action's menu
    // is then unset because FSubMenu, declared after FAction, is destroyed before it.
    FItems.clear();
    if (FAction)
        FAction->setMenu(static_cast<QMenu*>(nullptr));
}

TMenuItem* TMenuItem::Add(const QString& caption)
{
    auto item = std::make_unique<TMenuItem>(caption);
    item->FParent = this;
    EnsureSubMenu()->addAction(item->Action());
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

QMenu* TMenuItem::EnsureSubMenu()
{
    if (!FSubMenu) {
        FSubMenu = std::make_unique<QMenu>();
        FSubMenu->setTitle(FAction->text());
        FAction->setMenu(FSubMenu.get());
    }
    return FSubMenu.get();
}

QString TMenuItem::Caption() const
{
    return FAction->isSeparator() ? SeparatorCaption : FAction->text();
}

void TMenuItem::SetCaption(const QString& caption)
{
    // A caption of exactly "-" makes the action a separator. Caption then reports "-" whatever
    // text the action holds.
    FAction->setSeparator(caption == SeparatorCaption);
    FAction->setText(caption);
    if (FSubMenu)
        FSubMenu->setTitle(caption);
}

bool TMenuItem::Enabled() const
{
    return FAction->isEnabled();
}

void TMenuItem::SetEnabled(bool enabled)
{
    FAction->setEnabled(enabled);
}

bool TMenuItem::Visible() const
{
    return FAction->isVisible();
}

void TMenuItem::SetVisible(bool visible)
{
    FAction->setVisible(visible);
}

void TMenuItem::SetRadioItem(bool radio)
{
    FRadioItem = radio;
    // The action stays checkable while the item is checked, even after it stops being a radio
    // item.
    FAction->setCheckable(radio || FChecked);
}

void TMenuItem::SetChecked(bool checked)
{
    FChecked = checked;
    FAction->setCheckable(true);
    FAction->setChecked(checked);
    // Only a checked radio item with a parent unchecks others. Top-level items of TMainMenu and
    // TPopupMenu have no FParent, so they never exclude each other.
    if (!checked || !FRadioItem || !FParent)
        return;
    // Only siblings with the same FGroupIndex are touched. Their OnClick does not run.
    for (const auto& sibling : FParent->FItems) {
        if (sibling.get() != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex &&
            sibling->FChecked) {
            sibling->FChecked = false;
            sibling->FAction->setChecked(false);
        }
    }
}

void TMenuItem::SetShortCut(const QKeySequence& key)
{
    FAction->setShortcut(key);
    // The shortcut works anywhere in the window holding the menu, not only while the menu has
    // focus.
    FAction->setShortcutContext(Qt::WindowShortcut);
}

void TMenuItem::Click()
{
    if (Enabled())
        Fire(OnClick, FAction.get());
}

TMainMenu::TMainMenu(TForm* form) : FMenuBar(new QMenuBar(form))
{
    form->setMenuBar(FMenuBar);
}

TMainMenu::~TMainMenu()
{
    FItems.clear();
}

TMenuItem* TMainMenu::Add(const QString& caption)
{
    auto item = std::make_unique<TMenuItem>(caption);
    FMenuBar->addAction(item->Action());
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TPopupMenu::TPopupMenu() : FMenu(std::make_unique<QMenu>())
{}

TPopupMenu::~TPopupMenu()
{
    FItems.clear();
}

TMenuItem* TPopupMenu::Add(const QString& caption)
{
    auto item = std::make_unique<TMenuItem>(caption);
    FMenu->addAction(item->Action());
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TPopupMenu::Popup(int x, int y)
{
    FMenu->popup(QPoint(x, y));
}
