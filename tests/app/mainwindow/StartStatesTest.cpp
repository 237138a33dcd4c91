// Start-up with no option.ini: the window's size, captions, menus and the
// start state of every command group, and no media library in the process.

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "catalogue/FormatEntries.h"
#include "tests/app/support/WindowFixture.h"

namespace {

// One command group, with the state it must start in and the toolbar buttons and menu items that
// EnableGroup switches together.
struct TGroup {
    const char* Name;
    TCommandGroup Group;
    bool StartsEnabled;
    std::vector<QWidget*> Buttons;
    std::vector<TMenuItem*> Items;
};

// Only "add" starts enabled. Each group pairs its toolbar buttons with its menu items, for example
// remove with btnRemove, bsSkinButton7 and N13. The list is built fresh from the window's pointers
// on each call.
std::vector<TGroup> CommandGroups(TForm1& f)
{
    return {
        {"add",
         TCommandGroup::cgAdd,
         true,
         {f.btnAdd, f.bsSkinMenuSpeedButton1},
         {f.Item111, f.Item121, f.N21, f.N11111, f.N2222, f.N3331}},
        {"remove", TCommandGroup::cgRemove, false, {f.btnRemove, f.bsSkinButton7}, {f.N13}},
        {"move",
         TCommandGroup::cgMove,
         false,
         {f.bsSkinButton3, f.bsSkinButton4},
         {f.N111, f.N2221}},
        {"rename", TCommandGroup::cgRename, false, {f.bsSkinButton21}, {f.N26}},
        {"clear", TCommandGroup::cgClear, false, {f.btnClear, f.bsSkinButton8}, {f.N14}},
        {"start", TCommandGroup::cgStart, false, {f.btnStart, f.bsSkinButton2}, {f.N7}},
        {"stop", TCommandGroup::cgStop, false, {f.btnStop, f.bsSkinButton10}, {f.N8}},
        {"pause", TCommandGroup::cgPause, false, {f.btnPause, f.bsSkinButton11}, {f.N10}},
        {"resume", TCommandGroup::cgResume, false, {f.btnResume, f.bsSkinButton12}, {f.N11}},
    };
}

// A skinned button shows the picture of its state, and the two differ.
void ExpectPictureOfState(QWidget* control, const char* group)
{
    // Controls that are not skinned buttons give null here and are skipped; only skinned buttons
    // carry a state picture.
    auto* button = qobject_cast<TbsSkinButton*>(control);
    if (!button)
        return;
    const QIcon icon = button->icon();
    const QSize size = button->iconSize();
    // Both pixmaps come from the same icon at the button's icon size. They must differ, or a
    // button showing the wrong state would still pass.
    const QImage normal = icon.pixmap(size, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(size, QIcon::Disabled).toImage();
    ASSERT_FALSE(normal.isNull()) << group << " " << button->text().toStdString();
    EXPECT_NE(normal, disabled) << group << " " << button->text().toStdString();
    // The drawn picture must be the one that matches isEnabled: normal when on, disabled when off.
    EXPECT_EQ(button->Picture().toImage(), button->isEnabled() ? normal : disabled)
        << group << " " << button->text().toStdString();
}

// Checks every button and menu item of the group against one expected state. The group name and
// the control's name go into each failure message.
void ExpectGroupState(const TGroup& group, bool enabled)
{
    for (QWidget* button : group.Buttons) {
        EXPECT_EQ(button->isEnabled(), enabled)
            << group.Name << " " << button->objectName().toStdString();
        ExpectPictureOfState(button, group.Name);
    }
    for (TMenuItem* item : group.Items)
        EXPECT_EQ(item->Enabled(), enabled) << group.Name << " " << item->Caption().toStdString();
}

// Collects the captions of the menu's direct items in order; separators appear as "-", as the
// expected lists in MenusHoldTheirItemsInOrder show.
QStringList Captions(const TMenuItem& menu)
{
    QStringList captions;
    for (int i = 0; i < menu.Count(); ++i)
        captions << menu.Item(i)->Caption();
    return captions;
}

}  // namespace

TEST_F(TWindowTest, StartsWithEveryCommandGroupInItsStartStateAndTheHelperSwitchesThem)
{
    // No message box was raised while the window was being built.
    EXPECT_TRUE(Dialogs.Messages().empty());
    for (const TGroup& group : CommandGroups(*Window))
        ExpectGroupState(group, group.StartsEnabled);

    // Commands outside the groups are always on.
    for (TMenuItem* item :
         {Window->N4, Window->N24, Window->N23, Window->N15, Window->N19, Window->N5})
        EXPECT_TRUE(item->Enabled()) << item->Caption().toStdString();
    // The preview, snapshot and option buttons are outside every group and must be on at start.
    for (TbsSkinButton* button :
         {Window->bsSkinButton19, Window->bsSkinButton5, Window->bsSkinButton6,
          Window->bsSkinButton13, Window->bsSkinButton14, Window->bsSkinButton15,
          Window->bsSkinButton16, Window->bsSkinButton22, Window->bsSkinButton23})
        EXPECT_TRUE(button->isEnabled()) << button->toolTip().toStdString();

    // Each group is switched to the opposite state and back, so EnableGroup is tested in both
    // directions. The pictures are checked to follow each switch. Restoring the start state leaves
    // the window as the following groups expect it.
    for (const TGroup& group : CommandGroups(*Window)) {
        Window->EnableGroup(group.Group, !group.StartsEnabled);
        ExpectGroupState(group, !group.StartsEnabled);
        Window->EnableGroup(group.Group, group.StartsEnabled);
        ExpectGroupState(group, group.StartsEnabled);
    }
}

TEST_F(TWindowTest, StartsAsAFixedCentredWindowWithItsPanelsInPlace)
{
    EXPECT_EQ(Window->Caption(), "Morvik全能音频格式转换器");
    EXPECT_EQ(Window->Client()->size(), QSize(839, 527));
    Window->show();
    // Equal minimum and maximum sizes mean the window cannot be resized. Centring is checked by
    // integer division, for example a 1920-pixel-wide screen at x 0 and a window 839 pixels wide
    // give (1920 - 839) / 2 = 540.
    EXPECT_EQ(Window->minimumSize(), Window->maximumSize());
    const QRect screen = Window->screen()->availableGeometry();
    EXPECT_EQ(Window->x(), screen.x() + (screen.width() - Window->width()) / 2);
    EXPECT_EQ(Window->y(), screen.y() + (screen.height() - Window->height()) / 2);

    // The pause button lies on the resume button; both are shown.
    EXPECT_FALSE(Window->bsSkinButton11->isHidden());
    EXPECT_FALSE(Window->bsSkinButton12->isHidden());
    EXPECT_EQ(Window->bsSkinButton11->geometry(), Window->bsSkinButton12->geometry());
    const QObjectList toolBar = Window->bsSkinToolBar2->children();
    // Qt draws later siblings on top, so pause coming after resume in the toolbar's children puts
    // it above resume.
    EXPECT_GT(toolBar.indexOf(Window->bsSkinButton11), toolBar.indexOf(Window->bsSkinButton12));
    EXPECT_TRUE(Window->bsSkinButton9->isHidden());
    EXPECT_EQ(Window->bsSkinMenuSpeedButton1->SkinPopupMenu(), &Window->bsSkinPopupMenu1);

    // The empty list is covered by its picture.
    EXPECT_TRUE(Window->bsSkinPanel5->isVisible());
    // The picture panel covers the file list exactly while the list is empty.
    EXPECT_EQ(Window->bsSkinPanel5->geometry(), Window->lvFiles->geometry());
    ASSERT_NE(Window->EmptyListPicture->pixmap().isNull(), true);

    // The preview panel: a black 240 x 145 screen, a 241-pixel slider, the
    // mute button shown and the unmute button hidden in its place.
    EXPECT_EQ(Window->Panel6->size(), QSize(240, 145));
    const QImage screenPicture = Window->Panel6->grab().toImage();
    // (120, 72) is about the centre of the 240 x 145 screen.
    EXPECT_EQ(screenPicture.pixelColor(120, 72), QColor(Qt::black));
    EXPECT_EQ(Window->bsSkinSlider1->width(), 241);
    EXPECT_TRUE(Window->bsSkinButton16->isVisible());
    EXPECT_TRUE(Window->bsSkinButton20->isHidden());
    // The unmute button has the mute button's geometry, so showing one in place of the other does
    // not move anything.
    EXPECT_EQ(Window->bsSkinButton16->geometry(), Window->bsSkinButton20->geometry());
    const std::pair<TbsSkinButton*, const char*> hints[] = {
        {Window->bsSkinButton13, "播放"}, {Window->bsSkinButton14, "暂停"},
        {Window->bsSkinButton15, "停止"}, {Window->bsSkinButton16, "静音"},
        {Window->bsSkinButton20, "静音"}, {Window->bsSkinButton22, "快照"},
        {Window->bsSkinButton23, "设置"}};
    for (const auto& [button, hint] : hints) {
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
        EXPECT_FALSE(button->Picture().isNull()) << hint;
    }

    // Developer controls lie beyond the client area and are never shown.
    EXPECT_FALSE(Window->Panel5->isVisible());
    // 839 is the client width from StartsAsAFixedCentredWindow..., so Panel5 starts at or past the
    // right edge.
    EXPECT_GE(Window->Panel5->x(), 839);
}

TEST_F(TWindowTest, CreatingTheWindowLeavesTheFieldsAndListsOfStartUp)
{
    // The screen list holds one entry, Panel6, and that entry is selected.
    ASSERT_EQ(Window->cboScreens->Items().Count(), 1);
    EXPECT_EQ(Window->cboScreens->Items()[0], "Panel6");
    EXPECT_EQ(Window->cboScreens->ItemIndex(), 0);
    EXPECT_EQ(Window->bsSkinSlider1_down_UP, "UP");
    EXPECT_EQ(Window->OpenDialog1.Title, "打开文件");
    EXPECT_EQ(Window->OpenDialog2.Title, "打开文件");
    EXPECT_FALSE(Window->OpenDialog1.MultiSelect);
    EXPECT_TRUE(Window->OpenDialog2.MultiSelect);
    EXPECT_TRUE(Window->BMP1->Checked());
    // The memo holds at most 10000 blocks; LogTest checks that the oldest lines are dropped.
    EXPECT_EQ(Window->mmoLog->maximumBlockCount(), 10000);

    // The four categories, the first chosen, each with its icon.
    const auto categories = MainCategories();
    // The category combo must mirror MainCategories in count, order, caption and image index, and
    // each index must name an image that exists.
    ASSERT_EQ(Window->bsSkinOfficeComboBox2->Items().Count(), static_cast<int>(categories.size()));
    for (int i = 0; i < Window->bsSkinOfficeComboBox2->Items().Count(); ++i) {
        const TbsSkinOfficeItem* item = Window->bsSkinOfficeComboBox2->Items()[i];
        EXPECT_EQ(item->Caption().toStdString(), categories[i].Caption);
        EXPECT_EQ(item->ImageIndex(), categories[i].ImageIndex);
        EXPECT_FALSE(Window->bsSkinOfficeComboBox2->Image(item->ImageIndex()).isNull());
    }
    EXPECT_EQ(Window->bsSkinOfficeComboBox2->ItemIndex(), 0);
    EXPECT_EQ(Window->bsSkinOfficeComboBox2->Items()[0]->Caption(), "常用音频");
}

TEST_F(TWindowTest, MenusHoldTheirItemsInOrder)
{
    const TMainMenu& menu = *Window->bsSkinMainMenu1;
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"文件", {"添加一个文件", "添加多个文件", "添加整个目录", "-", "退出"}},
        {"编辑", {"上移文件", "下移文件", "-", "删除选择", "清空文件", "-", "重新命名"}},
        {"动作", {"开始转换", "停止转换", "-", "暂停转换", "继续继续"}},
        {"功能", {"转换设置", "软件皮肤"}},
        {"帮助", {"帮助系统", "-", "官方网站", "关于软件"}},
    };
    // This is an ASSERT so that the loop below never indexes past the end of expected.
    ASSERT_EQ(menu.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < menu.Count(); ++i) {
        EXPECT_EQ(menu.Item(i)->Caption(), expected[i].first);
        EXPECT_EQ(Captions(*menu.Item(i)), expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(Window->N15->Action()->shortcut(), QKeySequence(Qt::Key_F1));

    // bsSkinPopupMenu1 is the add button's drop-down, linked to bsSkinMenuSpeedButton1 in
    // StartsAsAFixedCentredWindow....
    QStringList add;
    for (int i = 0; i < Window->bsSkinPopupMenu1.Count(); ++i)
        add << Window->bsSkinPopupMenu1.Item(i)->Caption();
    EXPECT_EQ(add, (QStringList{"添加一个文件", "添加多个文件", "添加整个目录"}));

    // bsSkinPopupMenu2 holds the snapshot commands. N27 lists the save types, and BMP is checked
    // at start.
    QStringList snapshot;
    for (int i = 0; i < Window->bsSkinPopupMenu2.Count(); ++i)
        snapshot << Window->bsSkinPopupMenu2.Item(i)->Caption();
    EXPECT_EQ(snapshot, (QStringList{"打开快照目录", "设置快照目录", "-", "快照保存类型"}));
    EXPECT_EQ(Captions(*Window->N27), (QStringList{"BMP文件", "JPG文件", "GIF文件", "PNG文件"}));
}

TEST_F(TWindowTest, StartUpLoadsNoMediaLibrary)
{
    // Reads this test process's own memory map: building the window here must not have mapped any
    // of these libraries.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libavfilter",
                                "libswscale", "libswresample", "libSDL"})
        EXPECT_FALSE(mapped.contains(QLatin1String(library))) << library;
}
