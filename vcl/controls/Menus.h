#pragma once
// Menus: a form's main menu, pop-up menus and their items. An item with the
// caption "-" is a separator; radio items of one group under one parent
// exclude each other.

#include <QKeySequence>
#include <QString>
#include <memory>
#include <vector>

#include "vcl/core/Events.h"

class QAction;
class QMenu;
class QMenuBar;
class TForm;

class TMenuItem {
public:
    explicit TMenuItem(const QString& caption);
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;
    ~TMenuItem();

    // Appends a child item; the first child makes this item a submenu.
    TMenuItem* Add(const QString& caption);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int index) const { return FItems.at(index).get(); }

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of its group under the
    // same parent. Runs no handler.
    void SetChecked(bool checked);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool radio);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int group) { FGroupIndex = group; }
    void SetShortCut(const QKeySequence& key);

    // Runs OnClick when the item is enabled.
    void Click();

    QAction* Action() const { return FAction.get(); }
    // The submenu, or nullptr while the item has no children.
    QMenu* SubMenu() const { return FSubMenu.get(); }

    TNotifyEvent OnClick;

private:
    QMenu* EnsureSubMenu();

    std::unique_ptr<QAction> FAction;
    std::unique_ptr<QMenu> FSubMenu;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
    TMenuItem* FParent = nullptr;
    bool FChecked = false;
    bool FRadioItem = false;
    int FGroupIndex = 0;
};

// The menu bar of a form.
class TMainMenu {
public:
    explicit TMainMenu(TForm* form);
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;
    ~TMainMenu();

    // Appends a top-level menu.
    TMenuItem* Add(const QString& caption);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int index) const { return FItems.at(index).get(); }
    QMenuBar* MenuBar() const { return FMenuBar; }

private:
    QMenuBar* FMenuBar;  // owned by the form
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};

class TPopupMenu {
public:
    TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;
    ~TPopupMenu();

    TMenuItem* Add(const QString& caption);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int index) const { return FItems.at(index).get(); }
    // Shows the menu at a screen position without waiting.
    void Popup(int x, int y);
    QMenu* Menu() const { return FMenu.get(); }

private:
    std::unique_ptr<QMenu> FMenu;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};
