// Removing the selected row: its task, its slot, the task numbers of the
// rows after it, the commands and the empty-list picture.

#include "tests/app/support/FileListWindow.h"
#include "tests/app/support/WindowRows.h"

namespace {

// Each added row gets its own task, and removal always goes through the selection, as it would for
// a user.
class WindowRemove : public TFileListWindowTest {
protected:
    void AddRow(const std::string& name) { AppendRowWithTask(*Window, "/in/" + name); }

    // btnRemoveClick acts on the selected row, so the row is selected first.
    void Remove(int row)
    {
        Row(row)->SetSelected(true);
        Window->btnRemoveClick();
    }

    // A negative item returns the captions; any other value returns that sub-item's text, from the
    // top row down.
    QStringList Column(int item) const
    {
        QStringList texts;
        for (int row = 0; row < RowCount(); ++row)
            texts << (item < 0 ? Row(row)->Caption() : SubItem(row, item));
        return texts;
    }
};

TEST_F(WindowRemove, TheMiddleRow)
{
    AddRow("a.avi");
    AddRow("b.avi");
    AddRow("c.avi");
    Remove(1);
    EXPECT_EQ(Column(-1), (QStringList{"/in/a.avi", "/in/c.avi"}));
    // Rows after the removed one are renumbered: c.avi held task 3 and now holds task 2.
    EXPECT_EQ(Column(siTaskNumber), (QStringList{"1", "2"}));
    EXPECT_EQ(Window->DURUR.TasksCount(), 2);
    // The removed row's slot is marked Deleted and the slots after it keep their markers, so slots
    // are not compacted.
    EXPECT_EQ(Window->OptionSlots.Marker(1), TSlotMarker::Deleted);
    EXPECT_EQ(Window->OptionSlots.Marker(2), TSlotMarker::Full);
    // Row 0, not the row that moved into the removed row's place.
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
    // The preview file name follows the selection, which is now row 0.
    EXPECT_EQ(Window->T_Movie_PLayer_FileName, QStringLiteral("/in/a.avi"));
    for (const TButton* command : {Window->btnRemove, Window->btnClear, Window->btnStart})
        EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(Window->bsSkinPanel5->isHidden());
}

TEST_F(WindowRemove, TheLastRowLeavesTheEmptyListPicture)
{
    AddRow("a.avi");
    // The slider is set away from 0 so that resetting it when the list empties can be seen.
    Window->bsSkinSlider1->SetValue(40);
    Remove(0);
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    EXPECT_EQ(Window->OptionSlots.Marker(0), TSlotMarker::Deleted);
    EXPECT_FALSE(Window->bsSkinPanel5->isHidden());
    EXPECT_EQ(Window->bsSkinSlider1->Value(), 0);
    const QWidget* commands[] = {Window->btnRemove, Window->bsSkinButton7, Window->bsSkinButton21,
                                 Window->btnClear,  Window->btnStart,      Window->bsSkinButton2};
    for (const QWidget* command : commands)
        EXPECT_FALSE(command->isEnabled());
    for (TMenuItem* item : {Window->N13, Window->N26, Window->N14, Window->N7})
        EXPECT_FALSE(item->Enabled());
    EXPECT_TRUE(Dialogs.Messages().empty());
}

TEST_F(WindowRemove, WithoutASelectionOnlyTheMessage)
{
    AddRow("a.avi");
    AddRow("b.avi");
    // With nothing selected, the command only shows its message; rows, tasks and slot markers all
    // stay as they were.
    Window->lvFiles->SetSelected(nullptr);
    Window->btnRemoveClick();
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text, QStringLiteral("请先选择您需要删除的项目！"));
    EXPECT_EQ(Dialogs.Messages()[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(Window->DURUR.TasksCount(), 2);
    EXPECT_EQ(Window->OptionSlots.Marker(0), TSlotMarker::Full);
}

TEST_F(WindowRemove, AfterAFinishedBatchEveryRowCanGo)
{
    AddRow("a.avi");
    AddRow("b.avi");
    // The end of a batch drops the tasks; the rows keep their numbers 1 and 2.
    Window->DURUR.ClearTasks();
    AddRow("x.avi");
    // x.avi is numbered 1 because the tasks were cleared, which leaves b.avi's number 2 naming no
    // task.
    EXPECT_EQ(Column(siTaskNumber), (QStringList{"1", "2", "1"}));

    // Removing a row whose number names no task must not throw, and it leaves x.avi's task in
    // place.
    EXPECT_NO_THROW(Remove(1));  // names no task
    EXPECT_EQ(Column(-1), (QStringList{"/in/a.avi", "/in/x.avi"}));
    EXPECT_EQ(Window->DURUR.TasksCount(), 1);
    // x.avi has now moved to row 1, and removing it takes away the last task.
    EXPECT_NO_THROW(Remove(1));
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    EXPECT_NO_THROW(Remove(0));
    EXPECT_EQ(RowCount(), 0);
}

}  // namespace
