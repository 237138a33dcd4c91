#pragma once
// The main window with rows put in the way an add leaves them, for the list
// editing tests.

#include <QStringList>
#include <string>

#include "tests/app/support/FileListWindow.h"
#include "tests/app/support/WindowRows.h"

// Entries of the main window's lists.
inline constexpr TFormatPosition Mp3Entry{0, 0};
inline constexpr TFormatPosition FlacEntry{0, 10};
inline constexpr TFormatPosition AviEntry{1, 0};

class TEditWindowTest : public TFileListWindowTest {
protected:
    // Appends a row of the entry whose task number is its place + 1.
    TListItem* AddRow(TFormatPosition AEntry, const std::string& AInput)
    {
        Window->lvFiles->SetSelected(nullptr);
        ChooseEntry(*Window, AEntry);
        TListItem* row = AppendAddedRow(*Window, AInput, RowCount());
        Window->bsSkinPanel5->setVisible(false);
        return row;
    }

    // The row's caption and sub-items.
    QStringList Texts(int row) const
    {
        QStringList texts{Row(row)->Caption()};
        for (int item = 0; item < SubItemCount; ++item)
            texts << SubItem(row, item);
        return texts;
    }

    // Selects a row without restoring its choices into the lists.
    void SelectQuietly(int row)
    {
        const auto handler = std::move(Window->lvFiles->OnSelectItem);
        Window->lvFiles->OnSelectItem = nullptr;
        Row(row)->SetSelected(true);
        Window->lvFiles->OnSelectItem = handler;
    }

    // A batch under way, as far as the window can tell: the conversion
    // component started on an empty queue works until its tasks are cleared.
    void BeginBatch()
    {
        Window->DURUR.Start(1);
        ASSERT_TRUE(Window->DURUR.Working());
    }
    void EndBatch() { Window->DURUR.ClearTasks(); }
};
