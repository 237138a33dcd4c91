#pragma once
// Rows put into the main window the way an add puts them, without probing a
// file: the window's current choices, made-up duration and size.

#include "app/mainwindow/MainWindow.h"
#include "app/rows/AddedRow.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/OutputFromParameters.h"
#include "platform/Paths.h"
#include "tests/fixtures/Clips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Selects an entry through the two combos, as the user picks it.
inline void ChooseEntry(TForm1& window, TFormatPosition entry)
{
    window.bsSkinOfficeComboBox2->SetItemIndex(entry.CategoryPosition);
    window.bsSkinOfficeComboBox1->SetItemIndex(entry.FormatPosition);
}

// Every entry of the main window with its key, in the combos' order.
struct TKeyedEntry {
    int Key;
    TFormatPosition Position;
};
inline std::vector<TKeyedEntry> MainEntries()
{
    std::vector<TKeyedEntry> entries;
    const auto categories = MainCatalogue().Categories();
    for (int category = 0; category < static_cast<int>(categories.size()); ++category)
        for (int format = 0; format < static_cast<int>(categories[category].Entries.size());
             ++format)
            entries.push_back({MainCatalogue().Key(category, format), {category, format}});
    return entries;
}

// Selects the entry of a catalogue key through the two combos; false when
// the main window lists no such entry.
inline bool ChooseKey(TForm1& window, int key)
{
    for (const TKeyedEntry& entry : MainEntries())
        if (entry.Key == key) {
            ChooseEntry(window, entry.Position);
            return true;
        }
    return false;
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
