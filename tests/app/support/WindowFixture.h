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
        ASSERT_TRUE(ProgramDir.isValid());
        SetProgramFolderForTests(ProgramDir.path().toStdString());
        SetSystemActions(&Actions);
        Form = std::make_unique<TForm1>();
        Form->Loaded();
    }

    void TearDown() override
    {
        Form.reset();
        SetSystemActions(nullptr);
        SetProgramFolderForTests("");
    }

    QTemporaryDir ProgramDir;
    TRecordingSystemActions Actions;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
};
