// Option slots, row texts and removing a row.

#include "app/mainwindow/MainWindow.h"

#include "app/rows/RowExtras.h"
#include "app/rows/RowTexts.h"
#include "platform/Numbers.h"
#include "vcl/core/Utf8Text.h"

namespace {

int TaskNumber(const TListItem& AItem)
{
    // The hidden sub-item holds the task index + 1, so the result is 1-based.
    return StrToInt(AItem.SubItems()[siTaskNumber].toStdString());
}

}  // namespace

void TForm1::Button15Click(QObject* Sender)
{
    OptionSlots.FreeAll();
}

QString TForm1::SecToDate(int64_t Sec) const
{
    return Utf8Text(::SecToDate(Sec));
}

TListItem* TForm1::AppendFileRow(const TFileRow& ARow)
{
    TListItem* item = lvFiles->Items().Add();
    item->SetCaption(Utf8Text(ARow.Caption));
    for (const std::string& text : ARow.SubItems)
        item->SubItems().Add(Utf8Text(text));
    if (!ARow.OutputNameBase.empty())
        SetOutputNameBase(*item, Utf8Text(ARow.OutputNameBase));
    return item;
}

void TForm1::SetRowSettings(TListItem* AItem, const TRowSettings& ASettings)
{
    // Only sub-items 10 to 23 are overwritten; the display texts and the two codes stay.
    for (int index = TRowSettings::First; index < SubItemCount; ++index)
        AItem->SubItems().Set(index, Utf8Text(ASettings[TSubItem(index)]));
}

void TForm1::EnableRowCommands(bool AEnabled)
{
    for (TCommandGroup group :
         {TCommandGroup::cgRemove, TCommandGroup::cgMove, TCommandGroup::cgRename,
          TCommandGroup::cgClear, TCommandGroup::cgStart})
        EnableGroup(group, AEnabled);
}

void TForm1::btnRemoveClick(QObject* Sender)
{
    TListItem* selected = lvFiles->Selected();
    if (!selected) {
        ShowMessage(QStringLiteral("请先选择您需要删除的项目！"), QStringLiteral("提示"));
        return;
    }
    const int row = selected->Index();
    // This is read before the row is deleted because the renumbering loop below compares against
    // it.
    const int taskNumber = TaskNumber(*selected);
    // After a finished batch the tasks are gone while the rows keep their
    // numbers; such a row names no task. Start rebuilds the tasks anyway.
    if (taskNumber >= 1 && taskNumber <= DURUR.TasksCount())
        DURUR.RemoveTask(taskNumber - 1);
    lvFiles->Items().Delete(row);
    // This marks the slot at the row's index, which may not be the slot that held this file's
    // records.
    OptionSlots.MarkDeleted(row);
    const int count = lvFiles->Items().Count();
    // DURUR's later tasks shift down by one, so rows numbered above the removed one are
    // decremented to keep matching. Removing task 2 of 4 turns 3 and 4 into 2 and 3.
    for (int index = 0; index < count; ++index) {
        TListItem* item = lvFiles->Items()[index];
        const int number = TaskNumber(*item);
        if (number > taskNumber)
            item->SubItems().Set(siTaskNumber, QString::number(number - 1));
    }
    // Row commands stay enabled only while rows remain.
    EnableRowCommands(count > 0);
    lvFiles->setFocus();
    // With rows left, the first row is selected and the preview is left running.
    if (count > 0) {
        lvFiles->Items()[0]->SetSelected(true);
        lvFiles->setFocus();
        return;
    }
    // With the list empty, the panel is shown and the slider is reset.
    bsSkinPanel5->setVisible(true);
    // At once, and again once the playback's last report is in.
    bsSkinSlider1->SetValue(0);
    StopPreview([this] { bsSkinSlider1->SetValue(0); });
}
