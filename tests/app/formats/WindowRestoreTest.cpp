// Selecting a row restores its choices into the lists and the working
// parameters and leaves the row as it was; during a batch the choice
// controls stay locked.

#include "tests/app/support/EntryParameters.h"
#include "tests/app/support/FileListWindow.h"
#include "tests/app/support/WindowRows.h"
#include "tests/fixtures/Clips.h"

#include "engine/runtime/EngineStartup.h"

#include <QStringList>
#include <mutex>

namespace {

class WindowRestore : public TFileListWindowTest {
protected:
    // This maps an integer kind to its option list, for loops that count from 0 to
    // OptionKindCount.
    TbsSkinComboBox* List(int kind) const { return Window->OptionList(TOptionKind(kind)); }

    // The row's caption and sub-items.
    QStringList Texts(int row) const
    {
        // The caption comes first, then each sub-item in index order. A whole row can then be
        // compared in one assertion.
        QStringList texts{Row(row)->Caption()};
        for (int item = 0; item < SubItemCount; ++item)
            texts << SubItem(row, item);
        return texts;
    }

    std::vector<QWidget*> ChoiceControls() const
    {
        // This holds the two format combos plus every option list: all the controls a batch must
        // keep locked.
        std::vector<QWidget*> controls{Window->bsSkinOfficeComboBox2,
                                       Window->bsSkinOfficeComboBox1};
        for (int kind = 0; kind < OptionKindCount; ++kind)
            controls.push_back(List(kind));
        return controls;
    }
};

// For one entry of each of the four categories, a row is added and its options are changed. The
// selection then moves to another row added with entry {1, 0}, and back again.
TEST_F(WindowRestore, ARowSelectedAgainGetsItsOwnChoicesBack)
{
    // One entry of each category, then another row to move away to.
    const TFormatPosition entries[] = {{0, 5}, {1, 9}, {2, 3}, {3, 11}};
    for (const TFormatPosition entry : entries) {
        SCOPED_TRACE(FormatCode(entry));
        // With no row selected, ChooseEntry rewrites none of the rows that earlier iterations
        // added.
        Window->lvFiles->SetSelected(nullptr);
        ChooseEntry(*Window, entry);
        const int row = RowCount();
        AppendAddedRow(*Window, "/in/clip" + std::to_string(row) + ".avi", row);
        ChooseEntry(*Window, {1, 0});
        AppendAddedRow(*Window, "/in/other.avi", row + 1);

        // The first restore writes the row from the working parameters.
        Row(row)->SetSelected(true);
        // Each enabled list with more than one item steps to its next item, wrapping past the end.
        // For example, a list of 4 items at item 3 goes to item 0. The row's choices then differ
        // from the entry defaults.
        for (int kind = 0; kind < OptionKindCount; ++kind)
            if (List(kind)->isEnabled() && List(kind)->Items().Count() > 1)
                List(kind)->SetItemIndex((List(kind)->ItemIndex() + 1) %
                                         List(kind)->Items().Count());
        const QStringList before = Texts(row);
        const TOptionPositions positions = Window->OptionPositions();
        TOptionTexts texts;
        for (int kind = 0; kind < OptionKindCount; ++kind)
            texts[kind] = ToUtf8(List(kind)->Text());

        // The other row must switch the format to {1, 0}, so the return trip really has something
        // to restore.
        Row(row + 1)->SetSelected(true);
        EXPECT_EQ(Window->FormatPosition(), (TFormatPosition{1, 0}));
        Row(row)->SetSelected(true);

        // Back on the first row, the format, option positions and row texts all match what was
        // saved. The working parameters also equal those rebuilt from the key and the saved list
        // texts.
        EXPECT_EQ(Window->FormatPosition(), entry);
        EXPECT_EQ(Window->OptionPositions(), positions);
        EXPECT_EQ(Texts(row), before);
        EXPECT_EQ(Window->WorkingParameters(),
                  EntryParameters(Window->All_Trant_Number, texts, Window->Video_AddFileName,
                                  ToUtf8(OutputFolder())));
        EXPECT_EQ(Window->T_Movie_PLayer_FileName, Row(row)->Caption());
    }
}

TEST_F(WindowRestore, AMalformedCodeEndsTheRestoreWithoutChangingTheLists)
{
    // The row is added under entry {1, 4}, its option code is overwritten with 0003, and then {3,
    // 2} is chosen before the row is selected.
    ChooseEntry(*Window, {1, 4});
    AppendAddedRow(*Window, "/in/clip.avi", 0);
    Row(0)->SubItems().Set(siOptionCode, QStringLiteral("0003"));
    ChooseEntry(*Window, {3, 2});
    Row(0)->SetSelected(true);
    // The format stays at {3, 2} and the code stays 0003, so the restore switched no combo and did
    // not rewrite the row.
    EXPECT_EQ(Window->FormatPosition(), (TFormatPosition{3, 2}));
    EXPECT_EQ(SubItem(0, siOptionCode), QStringLiteral("0003"));
}

TEST_F(WindowRestore, DuringABatchTheChoiceControlsStayLocked)
{
    TForm1& window = *Window;
    // The converter loads its library from the program folder, and each of the two entries below
    // queues one task.
    ASSERT_TRUE(window.DURUR.LoadAVLib(ProgramFolder() + "/LibAV")) << window.DURUR.LastErrMsg();
    const TFormatPosition entries[] = {{1, 0}, {0, 0}};  // a video entry, an audio entry
    for (const TFormatPosition entry : entries) {
        ChooseEntry(window, entry);
        TInputOptions input;
        InitInputOptions(input);
        // The index AddTask returns is also the row's slot index, for both AppendAddedRow and OO1.
        const int task = window.DURUR.AddTask(ClipPath("mpeg4_mp2.avi"), &input);
        ASSERT_GE(task, 0) << window.DURUR.LastErrMsg();
        AppendAddedRow(window, ClipPath("mpeg4_mp2.avi"), task);
        TOutputOptions output = window.OptionSlots.OO1(task);
        ASSERT_TRUE(window.DURUR.SetOutputFile(task, window.Video_OutPutFileName, &output));
    }
    // As Start leaves them.
    for (QWidget* control : ChoiceControls())
        control->setEnabled(false);
    {
        // The workers wait for the codec lock: the batch cannot end meanwhile.
        std::lock_guard<TCriticalSection> hold(GlobalCodecLock());
        // Start runs while the codec lock is held, so Working() stays true through the selections
        // below.
        window.DURUR.Start(1);
        ASSERT_TRUE(window.DURUR.Working());
        // Selecting row 1 and then row 0 still restores row 0's format, entries[0], yet every
        // choice control stays disabled.
        Row(1)->SetSelected(true);
        Row(0)->SetSelected(true);
        EXPECT_EQ(window.FormatPosition(), entries[0]);
        for (QWidget* control : ChoiceControls())
            EXPECT_FALSE(control->isEnabled());
    }
    // Stop runs only after the lock's scope has ended, so the waiting workers can take the lock
    // again.
    window.DURUR.Stop(true);
}

}  // namespace
