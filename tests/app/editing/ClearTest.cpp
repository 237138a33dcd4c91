// Clearing the list: the tasks, rows and slots go, the add commands come
// back, the row commands go off and the empty-list picture shows.

#include "tests/app/editing/EditWindow.h"

namespace {

// Every row here has a task of its own, so the clear has tasks and option slots to free as well as
// rows.
class Clear : public TEditWindowTest {
protected:
    void AddRowWithTask(const std::string& name) { AppendRowWithTask(*Window, "/in/" + name); }
};

TEST_F(Clear, FreesRowsTasksAndSlots)
{
    AddRowWithTask("a.avi");
    AddRowWithTask("b.avi");
    Row(1)->SetSelected(true);
    Window->btnRemoveClick();  // slot 1 "DELETED"
    // Adding after the removal leaves a deleted slot among used ones, so the clear meets more than
    // one kind of slot marker.
    AddRowWithTask("c.avi");
    // The add commands are switched off first; otherwise the checks below could not show that the
    // clear turns them back on.
    Window->EnableGroup(TCommandGroup::cgAdd, false);
    Window->bsSkinSlider1->SetValue(40);

    Window->bsSkinButton8->Click();

    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Window->lvFiles->Selected(), nullptr);
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    // The first slots and the last one stand for the whole range: every one must be back to Kong.
    for (int slot : {0, 1, 2, SlotCount - 1})
        EXPECT_EQ(Window->OptionSlots.Marker(slot), TSlotMarker::Kong) << slot;
    EXPECT_FALSE(Window->bsSkinPanel5->isHidden());
    EXPECT_EQ(Window->bsSkinSlider1->Value(), 0);
    const QWidget* off[] = {Window->btnRemove,    Window->bsSkinButton7, Window->bsSkinButton21,
                            Window->btnClear,     Window->bsSkinButton8, Window->btnStart,
                            Window->bsSkinButton2};
    for (const QWidget* command : off)
        EXPECT_FALSE(command->isEnabled());
    for (TMenuItem* item : {Window->N13, Window->N26, Window->N14, Window->N7})
        EXPECT_FALSE(item->Enabled());
    EXPECT_TRUE(Window->btnAdd->isEnabled());
    EXPECT_TRUE(Window->bsSkinMenuSpeedButton1->isEnabled());
    for (TMenuItem* item : {Window->Item111, Window->Item121, Window->N21, Window->N11111,
                            Window->N2222, Window->N3331})
        EXPECT_TRUE(item->Enabled());

    // The next add takes slot 0 again.
    AddRowWithTask("d.avi");
    // Slot 0 taken and slot 1 still Kong show that the next add starts its search for a free slot
    // from the start again.
    EXPECT_EQ(Window->OptionSlots.Marker(0), TSlotMarker::Full);
    EXPECT_EQ(Window->OptionSlots.Marker(1), TSlotMarker::Kong);
}

}  // namespace
