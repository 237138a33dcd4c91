#pragma once
// A main window built as the program builds it, in a program folder of its own
// (no option.ini at first), with recorded system actions and scripted
// dialogs.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "app/mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "vcl/services/RecordingSystemActions.h"
#include "vcl/services/ScriptedDialogs.h"
#include "vcl/services/SystemActions.h"

class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SetProgramFolderForTests(Folder.path().toStdString());
        SetSystemActions(&Actions);
        Window = std::make_unique<TForm1>();
        BeforeCreate();
        Window->Loaded();
    }

    void TearDown() override
    {
        Window.reset();
        SetSystemActions(nullptr);
        SetProgramFolderForTests("");
    }

    // Runs between building the window and its OnCreate.
    virtual void BeforeCreate() {}

    QTemporaryDir Folder;
    TRecordingSystemActions Actions;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm1> Window;
};
