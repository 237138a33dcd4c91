// Renaming a row's output in place: the editor over the output name within
// its row, the new name with the entry's extension in the row and in the
// row's slot on leaving or Enter; Escape keeps the old name; a text that
// names no file of the output folder keeps the editor open.

#include <QTest>

#include "tests/app/editing/EditWindow.h"

namespace {

class Rename : public TEditWindowTest {
protected:
    void SetUp() override
    {
        TEditWindowTest::SetUp();
        AddRow(Mp3Entry, "/in/first.avi");
        AddRow(Mp3Entry, "/in/clip.avi");
        // The row's own choices in the lists.
        Row(1)->SetSelected(true);
    }

    bool EditorOpen() const { return Window->edt->isVisibleTo(Window.get()); }

    // Types the text into the open editor and leaves it.
    void TypeAndLeave(const QString& text)
    {
        Window->edt->SetText(text);
        Window->edtExit();
    }

    std::string SlotName() const { return Window->OptionSlots.OO1(1).FileName; }
};

TEST_F(Rename, TheEditorCoversTheOutputNameWithoutItsExtension)
{
    Window->bsSkinButton21->Click();
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(Window->edt->Text(), QStringLiteral("clip"));
    EXPECT_EQ(Window->edt->parentWidget(), Window->lvFiles);
    const TbsSkinListView& list = *Window->lvFiles;
    EXPECT_EQ(Window->edt->x(),
              list.ColumnWidth(0) + list.x() + list.ColumnWidth(1) + list.ColumnWidth(2) + 2);
    EXPECT_EQ(Window->edt->y(), Row(1)->Top());
    EXPECT_EQ(Window->edt->width(), list.ColumnWidth(3));
    // It fits its row and leaves the row below in view.
    EXPECT_EQ(Window->edt->height(), Row(1)->Height());
    Window->lvFiles->SetSelected(Row(0));
    Window->bsSkinButton21->Click();
    EXPECT_EQ(Window->edt->geometry().bottom() + 1, Row(1)->Top());
}

TEST_F(Rename, EnterAppliesTheNameAndEscapeKeepsTheOldOne)
{
    const QString name = SubItem(1, siOutputName);
    const std::string slot = SlotName();
    const auto type = [this](const QString& text, Qt::Key key) {
        Window->lvFilesDblClick();
        ASSERT_TRUE(EditorOpen());
        Window->edt->SetText(text);
        QTest::keyClick(Window->edt, key);
    };

    type(QStringLiteral("cancelled"), Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(SubItem(1, siOutputName), name);
    EXPECT_EQ(SlotName(), slot);
    // The closed editor applies nothing when it is left later.
    Window->edtExit();
    EXPECT_EQ(SubItem(1, siOutputName), name);

    // An empty text: Enter, like leaving, keeps the editor open.
    type(QString(), Qt::Key_Return);
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(SubItem(1, siOutputName), name);

    type(QStringLiteral("entered"), Qt::Key_Enter);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(SubItem(1, siOutputName), QStringLiteral("entered.mp3"));
    EXPECT_EQ(SlotName(), ToUtf8(OutputFolder()) + "/entered.mp3");

    // The editor reopens with the name now in the row.
    Window->lvFilesDblClick();
    EXPECT_EQ(Window->edt->Text(), QStringLiteral("entered"));
}

TEST_F(Rename, OnAShownWindowTheKeysLeaveTheFocusOnTheList)
{
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    const struct {
        Qt::Key Key;
        const char* Name;
    } cases[] = {{Qt::Key_Escape, "clip.mp3"}, {Qt::Key_Return, "typed.mp3"}};
    for (const auto& c : cases) {
        Window->lvFilesDblClick();
        ASSERT_TRUE(Window->edt->hasFocus());
        Window->edt->selectAll();
        QTest::keyClicks(Window->edt, QStringLiteral("typed"));
        QTest::keyClick(Window->edt, c.Key);
        EXPECT_FALSE(Window->edt->isVisible());
        EXPECT_TRUE(Window->lvFiles->hasFocus());
        // Hiding the focused editor took its focus: Escape still applied nothing.
        EXPECT_EQ(SubItem(1, siOutputName), QString::fromUtf8(c.Name));
    }
}

TEST_F(Rename, TheNewNameTakesTheEntrysExtension)
{
    struct Case {
        TFormatPosition Entry;
        const char* Typed;
        const char* Name;
    };
    const Case cases[] = {
        {FlacEntry, "foo", "foo.flac"},
        {AviEntry, "x.mp4", "x.mp4.avi"},
        {Mp3Entry, "中文 名字", "中文 名字.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseEntry(*Window, c.Entry);
        Window->lvFilesDblClick();
        ASSERT_TRUE(EditorOpen());
        TypeAndLeave(QString::fromUtf8(c.Typed));
        EXPECT_FALSE(EditorOpen());
        EXPECT_EQ(SubItem(1, siOutputName), QString::fromUtf8(c.Name));
        EXPECT_EQ(SlotName(), ToUtf8(OutputFolder()) + "/" + c.Name);
        EXPECT_EQ(Window->OptionSlots.OO1(0).FileName.find(c.Name), std::string::npos);
    }
}

TEST_F(Rename, ATextNamingNoFileOfTheFolderKeepsTheEditorOpen)
{
    const QString refused[] = {QString(), QStringLiteral("/"), QStringLiteral("../escape"),
                               QStringLiteral("sub/name"),
                               QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")};
    const QString name = SubItem(1, siOutputName);
    const std::string slot = SlotName();
    Window->N26->Click();
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        TypeAndLeave(text);
        EXPECT_TRUE(EditorOpen());
        EXPECT_EQ(SubItem(1, siOutputName), name);
        EXPECT_EQ(SlotName(), slot);
    }
    // A usable text still applies afterwards.
    TypeAndLeave(QStringLiteral("ok"));
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(SubItem(1, siOutputName), QStringLiteral("ok.mp3"));
}

TEST_F(Rename, WithoutASelectionTheCommandsSaySoAndTheDoubleClickIsSilent)
{
    Window->lvFiles->SetSelected(nullptr);
    Window->bsSkinButton21Click();
    Window->N26Click();
    Window->lvFilesDblClick();
    EXPECT_FALSE(EditorOpen());
    ASSERT_EQ(Dialogs.Messages().size(), 2u);
    for (const TScriptedDialogs::TCall& message : Dialogs.Messages()) {
        EXPECT_EQ(message.Text, QStringLiteral("请先选中您需要重命名的项目！"));
        EXPECT_EQ(message.Title, QStringLiteral("提示"));
    }
}

TEST_F(Rename, RefusedWhileABatchRuns)
{
    const QString name = SubItem(1, siOutputName);
    BeginBatch();
    Window->lvFilesDblClick();
    EXPECT_FALSE(EditorOpen());
    EndBatch();

    // An editor left open when the batch started applies nothing meanwhile.
    Window->lvFilesDblClick();
    ASSERT_TRUE(EditorOpen());
    BeginBatch();
    TypeAndLeave(QStringLiteral("late"));
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(SubItem(1, siOutputName), name);
    EndBatch();
    Window->edtExit();
    EXPECT_EQ(SubItem(1, siOutputName), QStringLiteral("late.mp3"));
}

TEST_F(Rename, ASelectionGoneMeanwhileRenamesNothing)
{
    Window->lvFilesDblClick();
    Window->lvFiles->SetSelected(nullptr);
    const QList<QString> names{SubItem(0, siOutputName), SubItem(1, siOutputName)};
    TypeAndLeave(QStringLiteral("foo"));
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ((QList<QString>{SubItem(0, siOutputName), SubItem(1, siOutputName)}), names);
}

}  // namespace
