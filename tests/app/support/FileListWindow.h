#pragma once
// A main window for the file list tests, in a program folder of its own, with
// scripted dialogs, recorded system actions and an empty output folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "vcl/services/RecordingSystemActions.h"
#include "vcl/services/ScriptedDialogs.h"
#include "vcl/services/SystemActions.h"

class TFileListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SetProgramFolderForTests(Folder.path().toStdString());
        ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("out")));
        SetSystemActions(&Actions);
        Window = std::make_unique<TForm1>();
        BeforeCreate();
        Window->Loaded();
        // The settings module reads the folder into this edit at start-up.
        Window->Video_OutPut_Folder_Edit->SetText(OutputFolder());
    }

    void TearDown() override
    {
        Window.reset();
        SetSystemActions(nullptr);
        SetProgramFolderForTests("");
    }

    // Runs between building the window and its OnCreate.
    virtual void BeforeCreate() {}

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

    QTemporaryDir Folder;
    TRecordingSystemActions Actions;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm1> Window;
};
