#pragma once
// A main window for the file list tests: the window fixture with an empty
// output folder in its program folder, and the log and rows read back.

#include <QDir>

#include "tests/app/support/WindowFixture.h"

class TFileListWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("out")));
        ASSERT_NO_FATAL_FAILURE(TWindowTest::SetUp());
        // The settings module reads the folder into this edit at start-up.
        Window->Video_OutPut_Folder_Edit->SetText(OutputFolder());
    }

    QString OutputFolder() const { return Folder.path() + QStringLiteral("/out"); }

    // The log lines that start with the text.
    QStringList LogLines(const QString& text) const
    {
        QStringList found;
        const TMemo::TLines& lines = Window->mmoLog->Lines();
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].startsWith(text))
                found << lines[i];
        return found;
    }
    int LogLinesStartingWith(const QString& text) const { return LogLines(text).size(); }

    TListItem* Row(int index) const { return Window->lvFiles->Items()[index]; }
    int RowCount() const { return Window->lvFiles->Items().Count(); }
    QString SubItem(int row, int item) const { return Row(row)->SubItems()[item]; }
};
