// The list holds 501 rows at most: a 502nd add is refused before any task
// is added.

#include "tests/app/support/FileListWindow.h"
#include "tests/app/support/WindowRows.h"

#include <QFile>

namespace {

using WindowListLimit = TFileListWindowTest;

TEST_F(WindowListLimit, The502ndFileIsRefused)
{
    // One real row is added, then its caption and sub-items are copied so the list can be filled
    // without creating further tasks.
    TListItem* first = AppendAddedRow(*Window, "/in/0.avi", 0);
    TFileRow row;
    row.Caption = ToUtf8(first->Caption());
    for (int item = 0; item < SubItemCount; ++item)
        row.SubItems[item] = ToUtf8(first->SubItems()[item]);
    // After this loop the list holds SlotCount rows, the limit itself.
    for (int n = 1; n < SlotCount; ++n)
        Window->AppendFileRow(row);

    const QString file = Folder.path() + QStringLiteral("/more.avi");
    QFile(file).open(QIODevice::WriteOnly);
    // Each command gets an open-file answer queued in case it reaches its dialog; the checks below
    // show that the refusal comes first and no task is made.
    Dialogs.AnswerOpenFile({true, {file}});
    Dialogs.AnswerOpenFile({true, {file, file}});
    Window->btnAddClick();
    Window->Button8Click();

    // Neither command added a row, and the task count stays 0 because the copied rows never
    // created tasks.
    EXPECT_EQ(RowCount(), SlotCount);
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    const auto messages = Dialogs.Messages();
    ASSERT_EQ(messages.size(), 2u);  // one per command
    for (const auto& message : messages) {
        EXPECT_EQ(message.Text, QStringLiteral("最多只能添加501个文件！"));
        EXPECT_EQ(message.Title, QStringLiteral("提示"));
    }
    // A refusal writes no log line starting with "***".
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***")), 0);
}

}  // namespace
