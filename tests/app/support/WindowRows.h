#pragma once
// Rows put into the main window the way an add puts them, without probing a
// file: the window's current choices, made-up duration and size.

#include "app/mainwindow/MainWindow.h"
#include "app/rows/AddedRow.h"
#include "catalogue/OutputFromParameters.h"
#include "platform/Paths.h"
#include "tests/fixtures/Clips.h"

#include <gtest/gtest.h>

#include <string>

// Selects an entry through the two combos, as the user picks it.
inline void ChooseEntry(TForm1& window, TFormatPosition entry)
{
    window.bsSkinOfficeComboBox2->SetItemIndex(entry.CategoryPosition);
    window.bsSkinOfficeComboBox1->SetItemIndex(entry.FormatPosition);
}

// Appends the row of input for the current choices, with task index task,
// and stores its records in a slot.
inline TListItem* AppendAddedRow(TForm1& window, const std::string& input, int task)
{
    window.Button6Click();
    window.Video_AddFileName = input;
    window.Button5Click();
    window.Button13Click();
    TOutputOptions output = OutputOptionsFromParameters(window);
    output.FileName = window.Video_OutPutFileName;
    TInputOptions in;
    InitInputOptions(in);
    in.FileName = input;
    const int row = window.lvFiles->Items().Count();
    TListItem* item =
        window.AppendFileRow(AddedFileRow({input, 5000000, 1048576, task}, output, window,
                                          window.FormatPosition(), window.OptionPositions(), "."));
    window.OptionSlots.Take(row, in, output);
    window.EnableRowCommands(true);
    return item;
}

// The same with a task of its own on a generated clip, as an add leaves it.
inline void AppendRowWithTask(TForm1& window, const std::string& input)
{
    if (!window.DURUR.AVLibLoaded()) {
        ASSERT_TRUE(window.DURUR.LoadAVLib(ProgramFolder() + "/LibAV"))
            << window.DURUR.LastErrMsg();
    }
    TInputOptions options;
    InitInputOptions(options);
    const int task = window.DURUR.AddTask(ClipPath("mpeg4_mp2.avi"), &options);
    ASSERT_GE(task, 0) << window.DURUR.LastErrMsg();
    AppendAddedRow(window, input, task);
    window.bsSkinPanel5->setVisible(false);
}

inline std::string ToUtf8(const QString& text)
{
    return text.toStdString();
}
