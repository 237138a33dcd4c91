// Menus: radio items exclude each other within their group, separators,
// Click only on enabled items, and the F1 shortcut anywhere in the form.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/controls/Edit.h"
#include "vcl/controls/Menus.h"
#include "vcl/core/Form.h"

namespace {
// Four radios share the default group, while "other" sits in group 1 and stays checked throughout.
// Exclusion therefore reaches only the same group, and each action's check state mirrors
// Checked().
TEST(Menu, RadioItemsOfOneGroupExcludeEachOther)
{
    TPopupMenu menu;
    TMenuItem* types = menu.Add("快照保存类型");
    std::vector<TMenuItem*> radios;
    for (const char* caption : {"BMP文件", "JPG文件", "GIF文件", "PNG文件"}) {
        TMenuItem* item = types->Add(caption);
        item->SetRadioItem(true);
        radios.push_back(item);
    }
    TMenuItem* other = types->Add("other group");
    other->SetRadioItem(true);
    other->SetGroupIndex(1);
    other->SetChecked(true);
    // Adding children to an item gives it a submenu.
    ASSERT_NE(types->SubMenu(), nullptr);

    const struct {
        int Check;
        std::vector<bool> Expected;
    } steps[] = {
        {0, {true, false, false, false}},
        {3, {false, false, false, true}},
        {3, {false, false, false, true}},
        {1, {false, true, false, false}},
    };
    for (const auto& step : steps) {
        // Step 3 repeats index 3 to show that checking an already checked radio changes nothing.
        radios[step.Check]->SetChecked(true);
        for (size_t i = 0; i < radios.size(); ++i) {
            EXPECT_EQ(radios[i]->Checked(), step.Expected[i]) << step.Check << " " << i;
            EXPECT_EQ(radios[i]->Action()->isChecked(), step.Expected[i]);
        }
        EXPECT_TRUE(other->Checked());
    }
}

// Triggering the action leaves the check mark as OnClick leaves it. A handler that does nothing
// leaves the item unchecked; one that calls SetChecked(true) checks it.
TEST(Menu, TriggerKeepsTheCheckMarkToTheHandler)
{
    TPopupMenu menu;
    TMenuItem* item = menu.Add("BMP文件");
    item->SetRadioItem(true);
    item->OnClick = [](QObject*) {};  // does not check itself
    item->Action()->trigger();
    EXPECT_FALSE(item->Checked());
    EXPECT_FALSE(item->Action()->isChecked());
    item->OnClick = [item](QObject*) { item->SetChecked(true); };
    item->Action()->trigger();
    EXPECT_TRUE(item->Action()->isChecked());
}

TEST(Menu, SeparatorAndClickOnlyWhenEnabled)
{
    TPopupMenu menu;
    // The caption "-" turns the item into a separator and is kept as its caption.
    TMenuItem* separator = menu.Add("-");
    EXPECT_TRUE(separator->Action()->isSeparator());
    EXPECT_EQ(separator->Caption(), "-");

    TMenuItem* item = menu.Add("删除选择");
    int clicks = 0;
    item->OnClick = [&](QObject*) { ++clicks; };
    item->SetEnabled(false);
    // Click on a disabled item does not run OnClick; the same call after SetEnabled(true) does.
    item->Click();
    EXPECT_EQ(clicks, 0);
    item->SetEnabled(true);
    item->Click();
    EXPECT_EQ(clicks, 1);
}

// The F1 shortcut belongs to a submenu item of the main menu, yet it runs while the focus is in an
// edit of the form.
TEST(Menu, F1AnywhereInTheFormRunsTheHelpItem)
{
    TForm form;
    form.Loaded();
    TMainMenu mainMenu(&form);
    TMenuItem* help = mainMenu.Add("帮助");
    TMenuItem* helpSystem = help->Add("帮助系统");
    helpSystem->SetShortCut(QKeySequence(Qt::Key_F1));
    int runs = 0;
    helpSystem->OnClick = [&](QObject*) { ++runs; };
    TEdit edit(form.Client());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit.setFocus();

    QTest::keyClick(&edit, Qt::Key_F1);
    EXPECT_EQ(runs, 1);
    // Count covers top-level items only: one, although that item has a child.
    ASSERT_EQ(mainMenu.Count(), 1);
    EXPECT_EQ(mainMenu.Item(0)->Item(0), helpSystem);
}

// Popup(20, 30) shows the menu, and it is closed so the test leaves nothing open.
TEST(Menu, PopupShowsTheMenuAtThePosition)
{
    TPopupMenu menu;
    menu.Add("打开快照目录");
    menu.Popup(20, 30);
    EXPECT_TRUE(menu.Menu()->isVisible());
    menu.Menu()->close();
}
}  // namespace
