// List editing: clear, move, rename in place, and the output folder.

#include "app/mainwindow/MainWindow.h"

#include "app/editing/TypedOutputName.h"
#include "app/rows/RowExtras.h"
#include "catalogue/FormatEntries.h"
#include "platform/InputFileCheck.h"
#include "platform/Paths.h"
#include "vcl/core/Utf8Text.h"

namespace {

// The row a move copies through, appended for the move with the list's
// updates suspended; it goes and the updates come back however the move ends.
class TScratchRow {
public:
    explicit TScratchRow(TbsSkinListView& AList) : FItems(AList.Items())
    {
        FItems.BeginUpdate();
        FRow = FItems.Add();
    }
    TScratchRow(const TScratchRow&) = delete;
    TScratchRow& operator=(const TScratchRow&) = delete;
    ~TScratchRow()
    {
        FItems.Delete(FRow->Index());
        FItems.EndUpdate();
    }

    TListItem& Row() { return *FRow; }

private:
    TbsSkinListView::TListItems& FItems;
    TListItem* FRow = nullptr;
};

}  // namespace

bool TForm1::ListBusy() const
{
    // A run: from Start until its end clears the tasks.
    return DURUR.Working() || FStarting || FBatchStop.UnderWay() || FAdding;
}

void TForm1::btnClearClick(QObject* Sender)
{
    DURUR.ClearTasks();
    lvFiles->Items().Clear();
    EnableGroup(TCommandGroup::cgAdd, true);
    EnableRowCommands(false);
    Button15Click(this);
    bsSkinPanel5->setVisible(true);
    // At once, and again once the playback's last report is in.
    bsSkinSlider1->SetValue(0);
    StopPreview([this] { bsSkinSlider1->SetValue(0); });
}

void TForm1::MoveSelectedRow(int AStep)
{
    // Progress finds its row by index: while a batch runs the rows stay put.
    if (ListBusy())
        return;
    TListItem* selected = lvFiles->Selected();
    if (!selected)
        return;
    const int target = selected->Index() + AStep;
    if (target < 0 || target >= lvFiles->Items().Count())
        return;
    TListItem* neighbour = lvFiles->Items()[target];
    TScratchRow scratch(*lvFiles);
    scratch.Row().Assign(*selected);
    selected->Assign(*neighbour);
    neighbour->Assign(scratch.Row());
    // Selecting it restores the moved file's choices and previews it.
    neighbour->SetSelected(true);
    lvFiles->setFocus();
}

void TForm1::bsSkinButton3Click(QObject* Sender)
{
    MoveSelectedRow(-1);
}

void TForm1::bsSkinButton4Click(QObject* Sender)
{
    MoveSelectedRow(1);
}

void TForm1::bsSkinButton7Click(QObject* Sender)
{
    btnRemove->Click();
}

void TForm1::bsSkinButton8Click(QObject* Sender)
{
    btnClear->Click();
}

void TForm1::OpenNameEditor()
{
    TListItem* row = lvFiles->Selected();
    if (!row || ListBusy())
        return;
    const int left = lvFiles->ColumnWidth(0) + lvFiles->x() + lvFiles->ColumnWidth(1) +
                     lvFiles->ColumnWidth(2) + 2;
    // The editor covers its row and no more.
    const int height = row->Height() > 0 ? row->Height() : edt->sizeHint().height();
    edt->setGeometry(left, row->Top(), lvFiles->ColumnWidth(3), height);
    const std::string name = ExtractFileName(row->SubItems()[siOutputName].toStdString());
    edt->SetText(Utf8Text(ChangeFileExt(name, "")));
    edt->setVisible(true);
    edt->raise();
    edt->setFocus();
}

void TForm1::bsSkinButton21Click(QObject* Sender)
{
    if (!lvFiles->Selected()) {
        ShowMessage(QStringLiteral("请先选中您需要重命名的项目！"), QStringLiteral("提示"));
        return;
    }
    OpenNameEditor();
}

void TForm1::N26Click(QObject* Sender)
{
    bsSkinButton21Click(Sender);
}

void TForm1::lvFilesDblClick(QObject* Sender)
{
    OpenNameEditor();
}

void TForm1::edtExit(QObject* Sender)
{
    // Hiding the editor takes its focus away: a closed editor applies nothing.
    if (edt->isHidden())
        return;
    const TbsSkinOfficeItem* entry =
        bsSkinOfficeComboBox1->Items()[bsSkinOfficeComboBox1->ItemIndex()];
    const QString ext = Utf8Text(ExtensionFromTitle(entry->Title().toStdString()));
    // A refused text, or a batch under way, leaves the editor open with the
    // old name in the row.
    if (ListBusy())
        return;
    const std::optional<QString> name = TypedOutputName(edt->Text(), ext);
    if (!name)
        return;
    TListItem* row = lvFiles->Selected();
    edt->setVisible(false);
    // The selection went while the editor was open: nothing to rename.
    if (!row)
        return;
    row->SubItems().Set(siOutputName, *name);
    SetOutputNameBase(*row, *name);
    OptionSlots.OO1(row->Index()).FileName =
        JoinPath(OutputFolderText().toStdString(), name->toStdString());
}

void TForm1::CancelNameEditor()
{
    edt->setVisible(false);
    lvFiles->setFocus();
}

void TForm1::edtKeyDown(QObject* Sender, int& Key, TShiftState Shift)
{
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter applies the name as leaving does; a refused text keeps the
        // editor open with the focus.
        Key = 0;
        edtExit(Sender);
        if (edt->isHidden())
            lvFiles->setFocus();
        break;
    case Qt::Key_Escape:
        // The row keeps its old name.
        Key = 0;
        CancelNameEditor();
        break;
    default:
        break;
    }
}

void TForm1::bsSkinButton5Click(QObject* Sender)
{
    const std::optional<QString> folder =
        Dialogs().SelectFolder(this, bsSkinSelectDirectoryDialog2, QString());
    if (!folder || !IsFolder(folder->toStdString()))
        return;
    Video_OutPut_Folder_Edit->SetText(*folder);
    FileOutPutPath = *folder;
    Button16Click(this);
    lvFiles->setFocus();
}

void TForm1::bsSkinButton6Click(QObject* Sender)
{
    Button20Click(this);
    lvFiles->setFocus();
}

void TForm1::Video_OutPut_Folder_EditClick(QObject* Sender)
{
    lvFiles->setFocus();
}
